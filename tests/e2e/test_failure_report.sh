#!/usr/bin/env bash
# A run that began on the first-run path stays in the handling state: T with 0
# then prints the failure report for "Division by zero" in section 20, an
# empty row and "Hit any key to return to system", waits for a key, and ends
# with status 0 and the terminal restored.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_keys Space
e2e_wait_for 'This programme requires you to type in all the'
e2e_keys Space
e2e_wait_row 14 'Is the leadscrew inch or millimetre (i/m)?'
for answer in i 8 4 20 25 30 35 Y; do
    e2e_type "$answer"
    e2e_keys Enter
    sleep 0.05
done
e2e_wait_row 23 '                 Enter the letter required: ?'
e2e_type t
e2e_keys Enter
e2e_wait_for 'Enter required threads per inch: ?'
e2e_type 0
e2e_keys Enter

e2e_wait_for 'Hit any key to return to system'
report=$(e2e_capture | grep -n 'Division by zero in line 20 of module WHEELFIT at address')
[ -n "$report" ] || e2e_fail "no failure report"
row=${report%%:*}
[[ "$(e2e_row "$row")" =~ ^Division\ by\ zero\ in\ line\ 20\ of\ module\ WHEELFIT\ at\ address\ [0-9A-F]{4}:[0-9A-F]{4}$ ]] ||
    e2e_fail "report row $row reads: $(e2e_row "$row")"
e2e_expect_row $((row + 1)) ''
e2e_expect_row $((row + 2)) 'Hit any key to return to system'
# It waits for a key, and only then ends.
sleep 0.6
e2e_capture | grep -q 'EXIT:' && e2e_fail "ended without waiting for a key"
e2e_keys_until_exit
e2e_expect_exit 0
e2e_expect_terminal_sane
e2e_pass

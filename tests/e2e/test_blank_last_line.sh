#!/usr/bin/env bash
# A gear file of 99 wheels (20 to 118 teeth) with a blank last line reads as
# 100 wheels, the last of 0 teeth. The trains it drives fail and are passed
# over; the report shows the plain loop's train and count.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

menu_prompt='                 Enter the letter required: ?'
closing='                 . . .  Return to Menu?  (Y/N)?'

{
    printf '"i"\r\n8\r\n'
    for teeth in $(seq 20 118); do printf '%s\r\n' "$teeth"; done
    printf '\r\n'
} >"$E2E_DIR/GEARS.DAT"
e2e_start

e2e_wait_for 'Press any key to continue.'
e2e_keys Space
e2e_wait_row 23 "$menu_prompt"
e2e_type I
e2e_keys Enter
e2e_wait_for 'Enter required pitch in inches:'
e2e_type 0.0712345
e2e_keys Enter

e2e_wait_for "$closing"
for line in \
    '            ║   Driving Wheels are: 23     114          ║' \
    '            ║   Driven Wheels are : 43     107          ║' \
    '       Calculated pitch in inches is  : 7.123452E-02' \
    '    Error in pitch=       0.21 parts per million' \
    '    Combinations searched: 1.677722E+07   Leadscrew pitch, tpi: 8'; do
    e2e_capture | grep -qxF "$line" || e2e_fail "no row '$line' in the report"
done
e2e_type n
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_terminal_sane
e2e_pass

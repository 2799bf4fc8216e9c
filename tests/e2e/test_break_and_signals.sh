#!/usr/bin/env bash
# Ways out other than Q: Ctrl+C and Ctrl+\ (Ctrl+Break) at a prompt give the
# break ending with its key wait; a signal from outside ends the program with
# status 0. Each leaves the terminal usable.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

prompt='                 Enter the letter required: ?'
printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$E2E_DIR/GEARS.DAT"

to_menu() {
    e2e_start
    e2e_wait_for 'Press any key to continue.'
    e2e_keys Enter
    e2e_wait_row 23 "$prompt"
}

for key in C-c 'C-\'; do
    to_menu
    e2e_type t
    e2e_keys "$key"
    e2e_wait_row 24 'Hit any key to return to system'
    e2e_expect_row 23 "$prompt t*Break*"
    # The closing wait takes a key only after its pause; keep offering one.
    deadline=$((SECONDS + E2E_TIMEOUT))
    until e2e_capture | grep -qF 'EXIT:'; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no exit after a key"
        e2e_keys Space
        sleep 0.2
    done
    # The line end after the key scrolls the window by one row.
    e2e_expect_exit 0
    e2e_expect_row 22 "$prompt t*Break*"
    e2e_expect_row 23 'Hit any key to return to system'
    e2e_expect_row 24 'EXIT:0'
    e2e_expect_terminal_sane
    e2e_stop
done

for sig in TERM HUP INT QUIT; do
    to_menu
    e2e_type t
    e2e_wait_row 23 "$prompt t"
    e2e_signal "$sig"
    e2e_expect_exit 0
    e2e_expect_row 23 "$prompt t"
    e2e_expect_row 24 'EXIT:0'
    e2e_expect_terminal_sane
    e2e_stop
done
e2e_pass

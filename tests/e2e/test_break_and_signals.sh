#!/usr/bin/env bash
# Ways out other than Q: Ctrl+C and Ctrl+\ (Ctrl+Break) at a prompt give the
# break ending with its key wait; a signal from outside ends the program with
# status 0. Each leaves the terminal usable.
source "$(dirname "$0")/lib.sh" || exit 1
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
    e2e_keys_until_exit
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

# Stopped from outside, the program hands the terminal back as it found it;
# continued, it takes raw mode again and redraws.
tty_modes() {
    local tty
    tty=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{pane_tty}')
    stty -a -F "$tty" | tr ';\n' '  ' | grep -o -- ' -\?icanon \| -\?echo ' | tr -d '\n'
}
wait_modes() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(tty_modes)" = "$1" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$2: $(tty_modes)"
        sleep 0.05
    done
}
to_menu
e2e_signal TSTP
wait_modes " icanon  echo " "stopped, the terminal is still raw"
e2e_signal CONT
wait_modes " -icanon  -echo " "continued, raw mode is not back"
e2e_type q
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_row 23 "$prompt q"
e2e_expect_terminal_sane
e2e_pass

#!/usr/bin/env bash
# A window too small for the screen asks to be enlarged; growing it again
# redraws the screen whole, the cursor shown where the line is typed. Typing
# goes on meanwhile. Ended while too small, the shell's line follows the notice.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

prompt='                 Enter the letter required: ?'
printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$E2E_DIR/GEARS.DAT"
e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_keys Enter
e2e_wait_row 23 "$prompt"

e2e_resize 60 20
e2e_wait_row 1 'Please make this window at least 80 columns by 24 rows:'
e2e_expect_row 3 '(now 60 by 20)'
e2e_type t

e2e_resize 80 25
e2e_wait_row 23 "$prompt t"
# The line being typed has its cursor again, without another key.
e2e_expect_cursor 23 48
e2e_expect_row 1 ''
e2e_expect_row 5 '             ║  Choose the calculation type required:            ║'

# 80x24 shows the whole screen: row 25 is always blank.
e2e_resize 80 24
e2e_wait_row 5 '             ║  Choose the calculation type required:            ║'
e2e_expect_row 23 "$prompt t"
e2e_expect_cursor 23 48
e2e_keys BSpace
e2e_type q
e2e_keys Enter
# The shell's line follows on row 24; its own line end then scrolls by one.
e2e_expect_exit 0
e2e_expect_row 22 "$prompt q"
e2e_expect_row 23 'EXIT:0'
e2e_expect_terminal_sane
e2e_stop

# Ended while the window is too small: the shell follows the whole notice.
e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_resize 60 20
e2e_wait_row 3 '(now 60 by 20)'
e2e_signal TERM
e2e_expect_exit 0
e2e_expect_row 1 'Please make this window at least 80 columns by 24 rows:'
e2e_expect_row 2 'wheelfit needs them all.'
e2e_expect_row 3 '(now 60 by 20)'
e2e_expect_row 4 'EXIT:0'
e2e_expect_terminal_sane
e2e_pass

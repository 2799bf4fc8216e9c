#!/usr/bin/env bash
# The title screen, the main menu, a bad choice and back, then Q: the menu
# stays on screen, the exit status is 0 and the terminal is usable again.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

wide_top='             ╔═══════════════════════════════════════════════════╗'
wide_blank='             ║                                                   ║'
wide_bottom='             ╚═══════════════════════════════════════════════════╝'
prompt='                 Enter the letter required: ?'

printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$E2E_DIR/GEARS.DAT"
e2e_start

# Title screen.
e2e_wait_for 'Press any key to continue.'
title=(
    ''
    ''
    ''
    "$wide_top"
    '             ║         Wheelfitting Calculation Programme.       ║'
    "$wide_blank"
    '             ║  Calculates the best fit for changewheels to cut  ║'
    '             ║         a thread nearest to that specified.       ║'
    "$wide_blank"
    '             ║  E&OE                                  April 2000 ║'
    "$wide_bottom"
    ''
    '                   ╔═══════════════════════════════════════╗'
    '                   ║       Version 1.0    Release 1.0      ║'
    '                   ╚═══════════════════════════════════════╝'
    ''
    '                        ╔══════════════════════════════╗'
    '                        ║  Press any key to continue.  ║'
    '                        ╚══════════════════════════════╝'
    '' '' '' '' '' ''
)
for i in "${!title[@]}"; do e2e_expect_row $((i + 1)) "${title[$i]}"; done

# Any key: the main menu, with the prompt waiting on row 23.
e2e_keys Space
e2e_wait_row 23 "$prompt"
e2e_expect_row 4 "$wide_top"
e2e_expect_row 5 '             ║  Choose the calculation type required:            ║'
e2e_expect_row 8 '             ║   For threads per inch. . . . . . .  type T       ║'
e2e_expect_row 20 '             ║   To quit programme . . . . . . . .  type Q       ║'
e2e_expect_row 21 "$wide_bottom"

# A letter not offered: the bad-choice box.
e2e_type x
e2e_wait_row 23 "$prompt x"
e2e_keys Enter
e2e_wait_for 'Bad choice error.'
e2e_expect_row 10 ''
e2e_expect_row 11 '                      ╔══════════════════════════════╗'
e2e_expect_row 12 '                      ║  Bad choice error.           ║'
e2e_expect_row 13 '                      ║  Press any key to continue.  ║'
e2e_expect_row 14 '                      ╚══════════════════════════════╝'
e2e_expect_row 15 ''

# A key: the menu again, its prompt empty.
e2e_keys Enter
e2e_wait_row 23 "$prompt"
e2e_expect_row 5 '             ║  Choose the calculation type required:            ║'

# Q ends the program; the menu stays and the shell follows below it.
e2e_type q
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_row 20 '             ║   To quit programme . . . . . . . .  type Q       ║'
e2e_expect_row 23 "$prompt q"
e2e_expect_row 24 'EXIT:0'
e2e_expect_terminal_sane
e2e_pass

#!/usr/bin/env bash
# The first run in an empty directory: title, instructions, the entry of an
# inch leadscrew of 8 tpi and five wheels, Y; GEARS.DAT then holds exactly the
# 28 bytes of the worked example and the menu follows. The next start finds
# the file and goes from the title straight to the menu.
source "$(dirname "$0")/lib.sh"
e2e_init "$1"

menu_prompt='                 Enter the letter required: ?'
menu_heading='             ║  Choose the calculation type required:            ║'
teeth_prompt='                                    ?'

[ ! -e "$E2E_DIR/GEARS.DAT" ] || e2e_fail "the directory is not empty"
e2e_start

# Title screen, then the instructions.
e2e_wait_for 'Press any key to continue.'
e2e_expect_row 5 '             ║         Wheelfitting Calculation Programme.       ║'
e2e_keys Space
e2e_wait_for 'This programme requires you to type in all the'
e2e_expect_row 4 '             ╔═══════════════════════════════════════════════════╗'
e2e_expect_row 5 '             ║  This programme requires you to type in all the   ║'
e2e_expect_row 12 '             ║  directory as WHEELFIT.EXE to work properly.      ║'
e2e_expect_row 13 '             ╚═══════════════════════════════════════════════════╝'
e2e_expect_row 20 '                      ╔══════════════════════════════╗'
e2e_expect_row 21 '                      ║  Press any key to continue.  ║'
e2e_expect_row 22 '                      ╚══════════════════════════════╝'

# The entry dialog.
e2e_keys Space
e2e_wait_row 14 'Is the leadscrew inch or millimetre (i/m)?'
e2e_expect_row 10 '    . . .You can now enter new data. . .'
e2e_type i
e2e_keys Enter
e2e_wait_row 18 'Enter leadscrew tpi?'
e2e_type 8
e2e_keys Enter
e2e_wait_row 21 'How many gears in total do you have?'
e2e_type 5
e2e_keys Enter

e2e_wait_row 10 'Input number of teeth for gear number 1'
e2e_expect_row 4 'If you have two gears with the same number of teeth, then enter both gears'
e2e_expect_row 5 'in the list, as you can use both gears in a compound train.'
k=1
for teeth in 20 25 30 35 40; do
    row=$((7 + 3 * k))
    e2e_wait_row "$row" "Input number of teeth for gear number $k"
    e2e_wait_row $((row + 1)) "$teeth_prompt"
    e2e_type "$teeth"
    e2e_keys Enter
    k=$((k + 1))
done

# The summary and its question.
e2e_wait_row 15 '     Is this data correct (Y/N)?'
e2e_expect_row 4 'The leadscrew pitch is: 8 tpi'
e2e_expect_row 6 '. . . Your current selection of gears is:'
e2e_expect_row 8 ' 1             20'
e2e_expect_row 12 ' 5             40'
e2e_type Y
e2e_keys Enter

# Saved, and the menu.
e2e_wait_row 23 "$menu_prompt"
e2e_expect_row 5 "$menu_heading"
printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$E2E_DIR/expected.dat"
cmp "$E2E_DIR/GEARS.DAT" "$E2E_DIR/expected.dat" || e2e_fail "GEARS.DAT is not the 28 bytes"
leftovers=$(find "$E2E_DIR" -maxdepth 1 -name '*GEARS.DAT.*')
[ -z "$leftovers" ] || e2e_fail "temporary files left: $leftovers"

e2e_type q
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_terminal_sane

# The next start: the title, then the menu at once.
e2e_tmux kill-session -t e2e
rm -f "$E2E_DIR/stty.after"
e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_expect_row 5 '             ║         Wheelfitting Calculation Programme.       ║'
e2e_keys Space
e2e_wait_row 23 "$menu_prompt"
e2e_expect_row 5 "$menu_heading"
e2e_type q
e2e_keys Enter
e2e_expect_exit 0
cmp "$E2E_DIR/GEARS.DAT" "$E2E_DIR/expected.dat" || e2e_fail "GEARS.DAT changed by reading it"
e2e_pass

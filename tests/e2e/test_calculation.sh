#!/usr/bin/env bash
# One calculation on the ten-wheel workshop: T with 10 threads per inch shows
# the report with the blinking exact-match line, scrolled up one row by its
# last empty line; Y returns to a cleared menu, and q ends with status 0.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

menu_prompt='                 Enter the letter required: ?'
closing='                 . . .  Return to Menu?  (Y/N)?'

printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n45\r\n50\r\n55\r\n60\r\n65\r\n' >"$E2E_DIR/GEARS.DAT"
e2e_start

e2e_wait_for 'Press any key to continue.'
e2e_keys Space
e2e_wait_row 23 "$menu_prompt"
e2e_type T
e2e_keys Enter
# The menu's letter line, an empty line, the question: the window scrolls.
e2e_wait_row 24 '                 Enter required threads per inch: ?'
e2e_expect_row 22 "$menu_prompt T"
e2e_expect_row 23 ''
e2e_type 10
e2e_keys Enter

# The report, as it stands at the closing question.
e2e_wait_row 24 "$closing"
report=(
    ''
    '       Required threads/inch are      : 10'
    '       Required threads/mm are        : .3937008'
    '       Required pitch in inches is    : .1 inches'
    '       Required pitch in mm is        : 2.54 mm'
    '       Required diametral pitch is    : 31.41593'
    '       Required Module is             : .8085071'
    '            ╔═══════════════════════════════════════════╗'
    '            ║   Driving Wheels are: 20     60           ║'
    '            ║   Driven Wheels are : 30     50           ║'
    '            ╚═══════════════════════════════════════════╝'
    '       Calculated pitch in inches is  : .1'
    '       Calculated pitch in mm is      : 2.54'
    '       Calculated threads per inch are: 10'
    '       Calculated threads per mm are  : .3937008'
    '       Calculated diametral pitch is  : 31.41593'
    '       Calculated module is           : .8085071'
    ''
    '                        ***** Exact match *****'
    ''
    '    Combinations searched: 404            Leadscrew pitch, tpi: 8'
    '                                                            mm: 3.175 mm'
    ''
    "$closing"
    ''
)
for i in "${!report[@]}"; do e2e_expect_row $((i + 1)) "${report[$i]}"; done

# The exact-match line blinks (SGR 5); the rows around it do not.
styled() { e2e_tmux capture-pane -p -e -t "$E2E_PANE" | sed -n "${1}p"; }
blinking='\[([0-9]+;)*5(;[0-9]+)*m'
styled 19 | grep -Eq "$blinking" || e2e_fail "the exact-match line does not blink: $(styled 19 | od -c | head -3)"
styled 19 | grep -Eq "${blinking}[^[]*\*\*\*\*\* Exact match" ||
    e2e_fail "the exact-match words are not blinking"
for row in 18 21 24; do
    if styled $row | grep -Eq "$blinking"; then e2e_fail "row $row blinks"; fi
done

# Y: back to the menu, cleared and drawn afresh.
e2e_type Y
e2e_keys Enter
e2e_wait_row 23 "$menu_prompt"
e2e_expect_row 1 ''
e2e_expect_row 5 '             ║  Choose the calculation type required:            ║'
e2e_expect_row 24 ''
if e2e_capture | grep -qF 'Exact match'; then e2e_fail "the report was not cleared"; fi

e2e_type q
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_terminal_sane
e2e_pass

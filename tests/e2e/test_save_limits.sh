#!/usr/bin/env bash
# A save past the file-size limit (ulimit -f 0) fails as on a full disk: on a
# first run with the failure report, later with the "Disk full." notice and
# the old file kept. The program is never killed by the limit, leaves no
# temporary file, ends with status 0 and gives the terminal back.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

menu_prompt='                 Enter the letter required: ?'
# Only the program gets the limit: the pane's shell still writes its files.
cat >"$E2E_DIR/limited.sh" <<EOF2
#!/bin/sh
ulimit -f 0
exec "$E2E_BIN" "\$@"
EOF2
chmod +x "$E2E_DIR/limited.sh"
E2E_BIN=$E2E_DIR/limited.sh

expect_no_leftovers() {
    local leftovers
    leftovers=$(find "$E2E_DIR" -maxdepth 1 -name '*GEARS.DAT.*')
    [ -z "$leftovers" ] || e2e_fail "temporary files left: $leftovers"
}

enter_stock() {
    e2e_wait_row 14 'Is the leadscrew inch or millimetre (i/m)?'
    for answer in i 8 4 20 30 40 50 Y; do
        e2e_type "$answer"
        e2e_keys Enter
        sleep 0.05
    done
}

# The first run: the save's failure ends the run with the report.
e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_keys Space
e2e_wait_for 'This programme requires you to type in all the'
e2e_keys Space
enter_stock
e2e_wait_for 'Hit any key to return to system'
e2e_capture | grep -qE '^Disk full in line 105 of module WHEELFIT at address [0-9A-F]{4}:[0-9A-F]{4}$' ||
    e2e_fail "no failure report for the save"
e2e_keys_until_exit
e2e_expect_exit 0
e2e_expect_terminal_sane
[ ! -e "$E2E_DIR/GEARS.DAT" ] || e2e_fail "a GEARS.DAT was left"
expect_no_leftovers
e2e_stop

# A later run: the notice, the old file byte for byte, and the menu.
printf '"m"\r\n4\r\n10\r\n20\r\n30\r\n40\r\n' >"$E2E_DIR/GEARS.DAT"
cp "$E2E_DIR/GEARS.DAT" "$E2E_DIR/old.dat"
e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_keys Space
e2e_wait_row 23 "$menu_prompt"
e2e_type c
e2e_keys Enter
e2e_wait_for 'Are these correct (Y/N)?'
e2e_type n
e2e_keys Enter
enter_stock
e2e_wait_row 12 '                      ║  Disk full.                  ║'
e2e_expect_row 13 '                      ║  The gears were not saved.   ║'
e2e_keys Space
e2e_wait_row 23 "$menu_prompt"
cmp "$E2E_DIR/GEARS.DAT" "$E2E_DIR/old.dat" || e2e_fail "the old GEARS.DAT was changed"
expect_no_leftovers
e2e_type q
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_terminal_sane
e2e_pass

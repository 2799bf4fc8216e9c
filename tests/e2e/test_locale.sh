#!/usr/bin/env bash
# In a locale that is not UTF-8 the terminal gets ASCII only, the boxes drawn
# with its line-drawing set: the C locale, and an ISO 8859-1 one that is not
# even installed (its name says the character set). Keys work as ever, and
# the ISO 8859-1 locale's letters are typable; a locale's set that is not
# ASCII below 128 takes no keys away.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$E2E_DIR/GEARS.DAT"
q51=$(printf 'q%.0s' $(seq 51))
box_top="             ^Nl${q51}k"
prompt='                 Enter the letter required: ?'

for locale in C de_DE.ISO-8859-1; do
    log=$E2E_DIR/output.$locale
    : >"$log"
    E2E_LOCALE=$locale e2e_start
    e2e_wait_for 'Press any key to continue.'
    # Everything sent from here on is logged; a resize redraws the whole screen.
    e2e_tmux pipe-pane -o -t "$E2E_PANE" "cat >>'$log'"
    e2e_resize 80 24
    deadline=$((SECONDS + E2E_TIMEOUT))
    until grep -q 'Press any key to continue' "$log"; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "$locale: no redraw logged"
        sleep 0.05
    done
    [ "$(e2e_row_sets 4)" = "$box_top" ] || e2e_fail "$locale: row 4 is '$(e2e_row_sets 4)'"
    LC_ALL=C grep -q $'\x1b(0' "$log" || e2e_fail "$locale: the line-drawing set is never selected"
    if LC_ALL=C grep -q '[^[:print:][:cntrl:]]' "$log"; then
        e2e_fail "$locale: bytes above 127 sent: $(LC_ALL=C grep -o '[^[:print:][:cntrl:]]' "$log" | head -3 | od -An -tx1)"
    fi
    e2e_keys Enter
    e2e_wait_row 23 "$prompt"
    # é and Ç as an ISO 8859-1 keyboard sends them: typable (shown by their
    # stand-ins) there, malformed UTF-8 and refused in the C locale.
    e2e_tmux send-keys -t "$E2E_PANE" -H e9 c7
    if [ "$locale" != C ]; then
        e2e_wait_row 23 "$prompt eC"
        e2e_keys BSpace BSpace
    fi
    e2e_type q
    e2e_wait_row 23 "$prompt q"
    e2e_expect_cursor 23 48
    e2e_keys Enter
    e2e_expect_exit 0
    e2e_expect_terminal_sane
    e2e_stop
done

# A locale naming a set no terminal sends keys in (not ASCII below 128): the
# keys are read as UTF-8, so the program answers and can be quit.
E2E_LOCALE=en_US.UTF-16 e2e_start
e2e_wait_for 'Press any key to continue.'
e2e_keys Enter
e2e_wait_row 23 "$prompt"
e2e_type q
e2e_wait_row 23 "$prompt q"
e2e_keys Enter
e2e_expect_exit 0
e2e_expect_terminal_sane
e2e_pass

#!/usr/bin/env bash
# Signals that end a process by default, sent from outside while the menu
# waits: the ending ones leave status 0, the crash ones die of their signal
# (status 128 + n). Either way the terminal is given back usable.
source "$(dirname "$0")/lib.sh" || exit 1
e2e_init "$1"

prompt='                 Enter the letter required: ?'
printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$E2E_DIR/GEARS.DAT"
# A crash here is expected; it leaves no core file behind.
ulimit -c 0

ending=(USR1 ALRM XCPU)
crash=(SEGV ABRT)
# The sanitizers take the crash signals for themselves.
[ -n "${WHEELFIT_SANITIZED:-}" ] && crash=()

for sig in "${ending[@]}" "${crash[@]}"; do
    e2e_start
    e2e_wait_for 'Press any key to continue.'
    e2e_keys Enter
    e2e_wait_row 23 "$prompt"
    e2e_type t
    e2e_wait_row 23 "$prompt t"
    e2e_signal "$sig"
    status=0
    case " ${crash[*]} " in *" $sig "*) status=$((128 + $(kill -l "$sig"))) ;; esac
    e2e_expect_exit "$status"
    # The screen stays; after a crash the shell's report follows it.
    e2e_capture | grep -qxF "$prompt t" || e2e_fail "the screen did not stay"
    e2e_expect_terminal_sane
    e2e_stop
done
e2e_pass

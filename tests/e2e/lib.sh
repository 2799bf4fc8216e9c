# Helpers for end-to-end tests: the real binary in a detached tmux pane of
# exactly 80x25, in a fresh temporary directory, on a tmux server of its own.
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init "$1"               # the binary; skips (exit 0) without tmux
#   printf ... > "$E2E_DIR/GEARS.DAT"
#   e2e_start                   # runs it; the pane later shows EXIT:<status>
#   e2e_wait_for "text"         # polls the pane until it shows the text
#   e2e_keys q Enter            # tmux send-keys
#   e2e_expect_row 23 "text"    # the row, trailing blanks trimmed, exactly
#   e2e_expect_exit 0           # the program ended with that status
#   e2e_expect_terminal_sane    # echo and canonical mode back, cursor shown
#   e2e_expect_cursor 23 49     # the cursor is shown at that row and column
#   E2E_LOCALE=C e2e_start      # the program in another locale (default C.UTF-8)
#   e2e_keys_until_exit         # offers a key until the program has ended
#   e2e_signal TERM; e2e_resize 60 20; e2e_stop (then e2e_start again)
#   e2e_pass
#
# Failures print the pane and exit 1.

set -u

# How long a wait polls before it fails: generous, for a busy two-core
# machine running a sanitizer build; a passing wait returns at once.
E2E_TIMEOUT=${E2E_TIMEOUT:-30}
E2E_FAILED=0

e2e_init() {
    E2E_BIN=${1:?usage: $0 path/to/wheelfit}
    E2E_NAME=$(basename "$0" .sh)
    if ! command -v tmux >/dev/null 2>&1; then
        echo "SKIP: $E2E_NAME: tmux is not installed"
        exit 0
    fi
    case $E2E_BIN in /*) ;; *) E2E_BIN=$PWD/$E2E_BIN ;; esac
    if [ ! -x "$E2E_BIN" ]; then
        echo "FAIL: $E2E_NAME: no program at $E2E_BIN"
        exit 1
    fi
    E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/wheelfit-e2e.XXXXXX")
    # Each start gets a tmux server of its own (e2e_start): a server that is
    # still on its way out after e2e_stop drops a client that reaches it, and
    # the new session would never start. The sockets live where tmux keeps its
    # own (a socket's path is short), in a folder removed with the test.
    E2E_SOCKETS=$(mktemp -d "${TMUX_TMPDIR:-/tmp}/wheelfit-tmux.XXXXXX")
    E2E_STARTS=0
    E2E_SOCKET=$E2E_SOCKETS/0
    E2E_PANE=e2e:0.0
    trap e2e_cleanup EXIT
    # Box-drawing characters reach the pane and capture-pane as UTF-8.
    export LC_ALL=C.UTF-8
    unset TMUX
}

e2e_cleanup() {
    local n
    for ((n = 1; n <= E2E_STARTS; ++n)); do
        tmux -S "$E2E_SOCKETS/$n" kill-server >/dev/null 2>&1 || true
    done
    rm -rf "$E2E_DIR" "$E2E_SOCKETS"
}

e2e_tmux() { tmux -u -S "$E2E_SOCKET" -f /dev/null "$@"; }

# Runs the binary in the pane; after it ends the pane shows EXIT:<status>, and
# the terminal settings it left behind are saved for e2e_expect_terminal_sane.
e2e_start() {
    E2E_STARTS=$((E2E_STARTS + 1))
    E2E_SOCKET=$E2E_SOCKETS/$E2E_STARTS
    rm -f "$E2E_DIR/stty.after" "$E2E_DIR/pid"
    cat >"$E2E_DIR/run.sh" <<'EOF'
sh -c 'echo $$ >"$E2E_DIR/pid"; exec "$E2E_BIN"'
status=$?
stty -a >"$E2E_DIR/stty.after" 2>&1
echo "EXIT:$status"
exec sleep 600
EOF
    e2e_tmux new-session -d -s e2e -x 80 -y 25 -c "$E2E_DIR" \
        -e "E2E_BIN=$E2E_BIN" -e "E2E_DIR=$E2E_DIR" -e TERM=tmux-256color \
        -e "LC_ALL=${E2E_LOCALE:-C.UTF-8}" \
        "sh $E2E_DIR/run.sh" </dev/null || e2e_fail "tmux did not start the session"
    e2e_tmux set-option -g escape-time 0 >/dev/null
}

# The pane as a person sees it: one line per row, trailing blanks trimmed.
e2e_capture() { e2e_tmux capture-pane -p -t "$E2E_PANE" | sed 's/[[:space:]]*$//'; }

e2e_row() { e2e_capture | sed -n "${1}p"; }

e2e_keys() { e2e_tmux send-keys -t "$E2E_PANE" "$@"; }

# Literal text, typed as it stands.
e2e_type() { e2e_tmux send-keys -t "$E2E_PANE" -l "$1"; }

e2e_fail() {
    echo "FAIL: $E2E_NAME: $*"
    echo "---- pane ----"
    e2e_capture | cat -n
    echo "--------------"
    exit 1
}

# Polls until the pane shows the text (a fixed string) anywhere.
e2e_wait_for() {
    local text=$1 deadline=$((SECONDS + E2E_TIMEOUT))
    while ! e2e_capture | grep -qF -- "$text"; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for: $text"
        sleep 0.05
    done
}

# Polls until the given row reads exactly the text.
e2e_wait_row() {
    local row=$1 text=$2 deadline=$((SECONDS + E2E_TIMEOUT))
    while [ "$(e2e_row "$row")" != "$text" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "timed out waiting for row $row: '$text'"
        sleep 0.05
    done
}

e2e_expect_row() {
    local row=$1 text=$2 got
    got=$(e2e_row "$row")
    [ "$got" = "$text" ] || e2e_fail "row $row is '$got', expected '$text'"
}

e2e_expect_exit() {
    e2e_wait_for "EXIT:"
    e2e_capture | grep -qx "EXIT:$1" || e2e_fail "program did not end with status $1"
}

# After the program: echo and canonical mode are on again, and the cursor shows.
e2e_expect_terminal_sane() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ ! -s "$E2E_DIR/stty.after" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no terminal settings recorded"
        sleep 0.05
    done
    local settings
    settings=" $(tr '\n;' '  ' <"$E2E_DIR/stty.after") "
    for flag in echo icanon isig icrnl; do
        case $settings in
            *" $flag "*) ;;
            *) e2e_fail "terminal left without $flag: $settings" ;;
        esac
    done
    [ "$(e2e_tmux display-message -p -t "$E2E_PANE" '#{cursor_flag}')" = 1 ] ||
        e2e_fail "cursor left hidden"
}

# The cursor is visible at the row and column (counted from 1).
e2e_expect_cursor() {
    local want="1 $1 $2" got
    got=$(e2e_tmux display-message -p -t "$E2E_PANE" '#{cursor_flag} #{cursor_y} #{cursor_x}')
    read -r flag y x <<<"$got"
    got="$flag $((y + 1)) $((x + 1))"
    [ "$got" = "$want" ] || e2e_fail "cursor (shown row col) is '$got', expected '$want'"
}

# The pane's row as tmux holds it, with SO/SI (^N/^O) around line-drawing cells.
e2e_row_sets() { e2e_tmux capture-pane -e -p -t "$E2E_PANE" | sed -n "${1}p" | cat -v; }

# Ends the session, so that e2e_start can run the program afresh.
e2e_stop() { e2e_tmux kill-server >/dev/null 2>&1 || true; }

# A key at a closing wait, offered again until the program ends: the wait
# drops the keys typed during its pause, however long a busy machine makes
# that. The key is Backspace, which the shell's terminal swallows without a
# trace on its empty line when one comes just after the program has ended (a
# Space would push the EXIT: line one column right).
e2e_keys_until_exit() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until e2e_capture | grep -qF 'EXIT:'; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "no exit after a key"
        e2e_keys BSpace
        sleep 0.2
    done
}

# Sends a signal to the running program (not to the shell around it).
e2e_signal() {
    local deadline=$((SECONDS + E2E_TIMEOUT))
    while [ ! -s "$E2E_DIR/pid" ]; do
        [ "$SECONDS" -lt "$deadline" ] || e2e_fail "program never started"
        sleep 0.05
    done
    kill "-$1" "$(cat "$E2E_DIR/pid")"
}

# Resizes the pane's window.
e2e_resize() { e2e_tmux resize-window -t e2e -x "$1" -y "$2"; }

e2e_pass() { echo "PASS: $E2E_NAME"; }

#!/usr/bin/env bash
# The same session through two builds of the program, one of them started
# through an emulator: every screen dump must be byte for byte the same.
# The session: start, T, 19.37 threads per inch, the report, N; on a stock of
# the 100 wheels 20 to 119 with an 8 tpi leadscrew (a stock the fast search
# takes).
#   same_report.sh NATIVE_PROGRAM [LAUNCHER...] OTHER_PROGRAM
set -euo pipefail
native=${1:?usage: $0 native-program [launcher...] other-program}
shift
(($# >= 1)) || { echo "usage: $0 native-program [launcher...] other-program" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/wheelfit-same.XXXXXX")
trap 'rm -rf "$work"' EXIT
{
    printf '"i"\r\n8\r\n'
    for teeth in $(seq 20 119); do printf '%d\r\n' "$teeth"; done
} >"$work/GEARS.DAT"
printf '\nT\n19.37\nN' >"$work/keys.bin"

run() {
    local out=$1
    shift
    (cd "$work" && "$@" <keys.bin >"$out") || { echo "FAIL: $* ended with $?"; exit 1; }
}
run native.txt "$native"
run other.txt "$@"

# The report must be there, or an empty session would pass.
grep -q 'Driving Wheels are: 36     97' "$work/native.txt" ||
    { echo "FAIL: the native report lacks its train"; exit 1; }
if ! cmp "$work/native.txt" "$work/other.txt"; then
    diff "$work/native.txt" "$work/other.txt" | head -40 || true
    echo "FAIL: the screens differ"
    exit 1
fi
echo "same $(grep -c $'^\f$' "$work/native.txt") screens"

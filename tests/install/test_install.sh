#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree a Debian user
# expects: the programs in bin/, their manual pages in share/man/man1/, the
# pages free of warnings, and the installed programs working.
#   test_install.sh path/to/cmake path/to/build
set -u
cmake=${1:?usage: $0 cmake build-dir}
build=${2:?usage: $0 cmake build-dir}
prefix=$(mktemp -d "${TMPDIR:-/tmp}/wheelfit-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT

fail() {
    echo "FAIL: install: $*"
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$prefix/install.log" 2>&1 ||
    fail "cmake --install failed: $(cat "$prefix/install.log")"

program=$prefix/bin/wheelfit
page=$prefix/share/man/man1/wheelfit.1
[ -x "$program" ] || fail "no program at bin/wheelfit"
[ -f "$page" ] || fail "no manual page at share/man/man1/wheelfit.1"
grep -q '^\.TH WHEELFIT 1 .*"wheelfit [0-9][0-9.]*"' "$page" || fail "the page names no version"

# The installed program runs from anywhere: the title, a key, the menu, Q.
work=$prefix/work
mkdir "$work"
printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$work/GEARS.DAT"
# A cross build's programs start through its emulator (WHEELFIT_LAUNCHER).
read -ra launcher <<<"${WHEELFIT_LAUNCHER:-}"
(cd "$work" && printf '\nq\n' | "${launcher[@]}" "$program" >screens.txt) || fail "the installed program failed"
grep -q 'Enter the letter required' "$work/screens.txt" || fail "the installed program showed no menu"

chart=$prefix/bin/wheelchart
chart_page=$prefix/share/man/man1/wheelchart.1
[ -x "$chart" ] || fail "no program at bin/wheelchart"
[ -f "$chart_page" ] || fail "no manual page at share/man/man1/wheelchart.1"
grep -q '^\.TH WHEELCHART 1 .*"wheelchart [0-9][0-9.]*"' "$chart_page" || fail "wheelchart.1 names no version"
[ -f "$prefix/share/bash-completion/completions/wheelchart" ] ||
    fail "no bash completion at share/bash-completion/completions/wheelchart"
# A build with the chart page installs it whole, its engine inside.
if [ -f "$build/web/wheelchart.html" ]; then
    cmp -s "$build/web/wheelchart.html" "$prefix/share/wheelfit/wheelchart.html" ||
        fail "no chart page at share/wheelfit/wheelchart.html"
fi
(cd "$work" && "${launcher[@]}" "$chart" 20tpi >chart.txt) || fail "the installed wheelchart failed"
grep -q '^20tpi ' "$work/chart.txt" || fail "the installed wheelchart printed no row"

# Each page's EXAMPLES, as a reader would type them with the installed
# programs, in an empty folder: every command exits 0.
examples_script() {
    sed -n '/^\.SH EXAMPLES/,/^\.SH /{/^\.\(nf\|EX\)$/,/^\.\(fi\|EE\)$/p}' "$1" | sed '/^\./d' |
        sed -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g'
}
declare -A examples_folder
for p in "$page" "$chart_page"; do
    script=$(examples_script "$p")
    [ -n "$script" ] || fail "$(basename "$p") has no EXAMPLES"
    folder=$(mktemp -d "$prefix/examples.XXXXXX")
    {
        echo 'set -e'
        echo "wheelfit() { ${launcher[*]} $program \"\$@\"; }"
        echo "wheelchart() { ${launcher[*]} $chart \"\$@\"; }"
        echo "$script"
    } >"$folder.sh"
    (cd "$folder" && bash "$folder.sh" >"$folder.log" 2>&1) ||
        fail "an example of $(basename "$p") failed: $(cat "$folder.log")"
    examples_folder[$(basename "$p")]=$folder
done
# wheelfit's example shows what it says: a report, then the menu it goes back to.
screens=$(find "${examples_folder[wheelfit.1]}" -name screens.txt)
grep -q 'Driving Wheels are' "$screens" && tail -n 25 "$screens" | grep -q 'Enter the letter required' ||
    fail "wheelfit.1's example shows no report and menu: $(cat "$screens")"

if ! command -v man >/dev/null 2>&1; then
    echo "SKIP: install: man is not installed, the page is not checked"
    exit 0
fi
for p in "$page" "$chart_page"; do
    warnings=$(cd "$prefix" && LC_ALL=C MANWIDTH=80 man --warnings -l "$p" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about $(basename "$p"): $warnings"
done
echo "PASS: install"

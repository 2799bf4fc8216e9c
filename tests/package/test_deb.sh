#!/usr/bin/env bash
# Makes the Debian package of a build, installs it with dpkg, runs every
# program from it by absolute path, reads their manual pages, and removes it
# again. Changes the system: for CI, as root.
#   test_deb.sh path/to/build
set -euo pipefail
build=$(cd "${1:?usage: $0 build-dir}" && pwd)
programs=(wheelfit wheelchart)

fail() {
    echo "FAIL: package: $*" >&2
    exit 1
}

work=$(mktemp -d)
installed=no
cleanup() {
    [[ $installed == yes ]] && dpkg -r wheelfit >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# The version as the build has it, not as this script would spell it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || fail "no project version in $build/CMakeCache.txt"

rm -f "$build"/wheelfit_*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
deb=$(ls "$build"/wheelfit_*.deb)
[[ $(basename "$deb") == wheelfit_${version}_*.deb && $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
    fail "$(basename "$deb") is not version $version"

# lintian: any error or warning fails; information tags are fine.
command -v lintian >/dev/null || fail "lintian is not installed"
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
# What lintian does not check: the copyright file's form and licence, and
# the changelog's first version.
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
bash "$(dirname "$0")/check_documents.sh" "$work/unpacked/usr/share/doc/wheelfit/copyright" \
    "$work/unpacked/usr/share/doc/wheelfit/changelog.gz" "$(dirname "$0")/../../LICENSE" "$version" ||
    fail "the package's copyright file or changelog"

depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libc6* && $depends == *libstdc++6* ]] || fail "dependencies not worked out: '$depends'"
contents=$(dpkg-deb -c "$deb")
for program in "${programs[@]}"; do
    grep -q " \./usr/bin/$program\$" <<<"$contents" || fail "no /usr/bin/$program in the package"
    grep -q " \./usr/share/man/man1/$program\.1\.gz\$" <<<"$contents" ||
        fail "no compressed manual page of $program in the package"
done
grep -q ' \./usr/share/bash-completion/completions/wheelchart$' <<<"$contents" ||
    fail "no bash completion of wheelchart in the package"
if [ -f "$build/web/wheelchart.html" ]; then
    grep -q ' \./usr/share/wheelfit/wheelchart\.html$' <<<"$contents" || fail "no chart page in the package"
fi
for document in copyright changelog.gz; do
    grep -q " \./usr/share/doc/wheelfit/$document\$" <<<"$contents" || fail "no /usr/share/doc/wheelfit/$document"
done

dpkg -i "$deb" >"$work/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$work/dpkg.log")"
installed=yes
dpkg --verify wheelfit || fail "installed files differ from the package's checksums"

# wheelfit from the package: the title, a key, the menu, Q.
mkdir "$work/lathe"
printf '"i"\r\n8\r\n20\r\n25\r\n30\r\n35\r\n40\r\n' >"$work/lathe/GEARS.DAT"
(cd "$work/lathe" && printf '\nq\n' | /usr/bin/wheelfit >screens.txt) ||
    fail "/usr/bin/wheelfit failed"
grep -q 'Enter the letter required' "$work/lathe/screens.txt" || fail "/usr/bin/wheelfit showed no menu"
# wheelchart from the package: its version, and a chart of the same gear file.
[[ $(/usr/bin/wheelchart --version) == "wheelchart $version" ]] || fail "/usr/bin/wheelchart --version"
(cd "$work/lathe" && /usr/bin/wheelchart 10tpi >chart.txt) || fail "/usr/bin/wheelchart 10tpi"
grep -q '^10tpi  *20/30 40/35  *10.0000  *10.5000 tpi' "$work/lathe/chart.txt" || fail "/usr/bin/wheelchart printed no 10tpi row"

# The completion as installed, where bash-completion finds it.
bash "$(dirname "$0")/../completion/test_completion.sh" /usr/share/bash-completion/completions/wheelchart \
    /usr/bin/wheelchart || fail "the installed bash completion"

if command -v man >/dev/null; then
    for program in "${programs[@]}"; do
        LC_ALL=C MANWIDTH=80 man "$program" 2>/dev/null | grep -q "$program" ||
            fail "man $program finds no page"
    done
fi

dpkg -r wheelfit >"$work/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$work/dpkg.log")"
installed=no
for program in "${programs[@]}"; do
    [[ ! -e /usr/bin/$program ]] || fail "/usr/bin/$program left after dpkg -r"
done
echo "PASS: package ${programs[*]} ($(basename "$deb"))"

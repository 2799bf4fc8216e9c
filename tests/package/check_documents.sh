#!/usr/bin/env bash
# Checks what lintian leaves alone in the package's copyright file and
# changelog: the copyright file's machine-readable form, holder and licence
# text (as LICENSE has it), and the changelog's entries, the first of them for
# the package's own version.
#   check_documents.sh COPYRIGHT CHANGELOG[.gz] LICENSE VERSION
set -euo pipefail
copyright=${1:?usage: $0 copyright changelog license version}
changelog=${2:?}
license=${3:?}
version=${4:?}

fail() {
    echo "FAIL: documents: $*" >&2
    exit 1
}

[[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fail "the copyright file does not start with the machine-readable Format line"
# Every line is a field, a continuation (leading blank) or a paragraph break.
bad=$(grep -nvE '^([A-Za-z][A-Za-z-]*: .*| .+|)$' "$copyright" || true)
[[ -z $bad ]] || fail "copyright lines that are neither field nor continuation: $bad"
# The paragraph for every file names its holder and the licence.
files=$(awk 'BEGIN { RS = "" } /^Files: \*\n/' "$copyright")
[[ -n $files ]] || fail "no 'Files: *' paragraph"
holder=$(sed -n 's/^Copyright (c) //p' "$license")
[[ $holder == "2026 the wheelfit authors" ]] || fail "LICENSE names '$holder' as the holder"
grep -qx "Copyright: $holder" <<<"$files" || fail "the copyright file does not name '$holder'"
grep -qx "License: Expat" <<<"$files" || fail "the 'Files: *' paragraph is not under License: Expat"
[[ $(head -n 1 "$license") == "MIT License" ]] || fail "LICENSE is not the MIT licence"
# The licence text, taken back out of the field's continuation lines, is
# LICENSE after its copyright line, word for word.
text=$(sed -n '/^License: Expat$/,/^$/{/^License:/d;s/^ //;s/^\.$//;p}' <<<"$files")
expected=$(sed '1,/^Copyright /d' "$license" | sed '/./,$!d')
[[ $text == "$expected" ]] || fail "the licence text differs from LICENSE: $(diff <(echo "$expected") <(echo "$text") || true)"

if [[ $changelog == *.gz ]]; then
    log=$(gzip -dc "$changelog")
else
    log=$(cat "$changelog")
fi
first=$(head -n 1 <<<"$log")
[[ $first =~ ^wheelfit\ \(([^\)]+)\)\ unstable\;\ urgency=medium$ ]] || fail "changelog starts '$first'"
[[ ${BASH_REMATCH[1]} == "$version" ]] ||
    fail "the changelog's first version is ${BASH_REMATCH[1]}, the package's $version"
entries=$(grep -c '^wheelfit (' <<<"$log")
signatures=$(grep -cE '^ -- [^<]+ <[^@>]+@[^>]+>  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} 12:00:00 \+0000$' <<<"$log")
((entries >= 2 && signatures == entries)) || fail "$entries changelog entries, $signatures signed in form"
# Each signature's day of the week is that of its date; versions go down.
while read -r stamp; do
    [[ $(LC_ALL=C date -u -R -d "${stamp#*, }") == "$stamp" ]] || fail "wrong day in '$stamp'"
done < <(sed -n 's/^ -- .*>  //p' <<<"$log")
previous=""
while read -r v; do
    [[ -z $previous ]] || dpkg --compare-versions "$v" lt "$previous" || fail "version $v follows $previous"
    previous=$v
done < <(sed -n 's/^wheelfit (\([^)]*\)).*/\1/p' <<<"$log")
echo "PASS: documents (wheelfit $version)"

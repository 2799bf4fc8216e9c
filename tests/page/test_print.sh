#!/usr/bin/env bash
# The chart page printed by headless Chromium on A4 and on Letter: the page
# count, the heading row on every page, every row once and whole on one
# page with its drawing, nothing cut off at the right.
set -euo pipefail
fixture=$1
here=$(dirname "$0")
source "$here/lib.sh"
have_print_tools || { echo "chromium or poppler-utils missing: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check_print NAME SIZE EXPECTED_PAGES(exact, or "several") FIXTURE_ARGS...
check_print() {
    local name=$1 size=$2 want=$3
    shift 3
    "$fixture" "$@" >"$work/$name.html"
    "$fixture" "$@" --expect >"$work/$name.expect"
    local pdf="$work/$name-$size.pdf"
    print_page "$work/$name.html" "$size" "$pdf"
    local pages
    pages=$(page_count "$pdf")
    if [[ $want == several ]]; then
        ((pages > 1)) || fail "$name on $size: $pages page, expected several"
    else
        ((pages == want)) || fail "$name on $size: $pages pages, expected $want"
    fi
    # 8 pt type is about 9.3 pt from descender to ascender.
    local height
    height=$(word_height "$pdf" Thread)
    awk -v h="${height:-0}" 'BEGIN { exit !(h >= 8.5) }' ||
        fail "$name on $size: printed shrunk (heading $height pt high): too wide for the paper"
    local heading p
    heading=$(head -n 1 "$work/$name.expect")
    : >"$work/all.txt"
    for ((p = 1; p <= pages; ++p)); do
        page_lines "$pdf" "$p" >"$work/page$p.txt"
        [[ $(grep -cxF -- "$heading" "$work/page$p.txt") == 1 ]] ||
            fail "$name on $size: page $p lacks the heading row '$heading'"
        sed "s/^/$p\t/" "$work/page$p.txt" >>"$work/all.txt"
    done
    # Each row's cells as one whole line, once in the document, with its
    # drawing's labels on the same page.
    local problems
    problems=$(tail -n +2 "$work/$name.expect" | awk -F'\t' '
        NR == FNR { seen[$2]++; page[$2] = $1; onPage[$1, $2] = 1; next }
        {
            bar = index($0, "|"); cells = substr($0, 1, bar - 1); labels = substr($0, bar + 1)
            if (seen[cells] != 1) print "row \"" cells "\" printed " seen[cells]+0 " times"
            else if (!onPage[page[cells], labels]) print "drawing of \"" cells "\" not whole on its page"
        }' "$work/all.txt" -)
    [[ -z $problems ]] || fail "$name on $size: $problems"
    local rows
    rows=$(($(wc -l <"$work/$name.expect") - 1))
    echo "$name on $size: $pages page(s), $rows rows"
}

for size in A4 letter; do
    check_print twelve "$size" 1 rows12
    check_print series "$size" several rows 150
done

#!/usr/bin/env bash
# The chart page printed by headless Chromium on A4 and on Letter: the page
# count, printed at full size (not shrunk to fit), the heading row on every
# page, every row once and whole on one page with its drawing.
#   test_print.sh path/to/page_fixture path/to/wheelchart
set -euo pipefail
fixture=$1
wheelchart=$2
here=$(dirname "$0")
source "$here/lib.sh"
start_print_test

# What a text chart's table must show on the page, as the fixture's --expect
# lists it: the heading row and " drawing", then per line its cells and,
# after a "|", the labels of its drawing parted by ";" (none for "no train
# fits"); the page breaks a row's designations where the text does.
expect_of_text_chart() {
    awk '
        !table { if ($0 == "") table = 1; next }
        {
            $1 = $1  # blanks squeezed
            if (!heading++) { print $0 " drawing"; next }
            labels = ""; n = 0
            for (i = 1; i <= NF; ++i) {
                if ($i !~ /^[0-9.]+\/[0-9.]+$/) continue
                split($i, mesh, "/")
                labels = labels (n ? ";" : "") substr("ABCDEF", n + 1, 1) " " mesh[1]
                if ($(i + 1) == "idler") labels = labels ";idler"
                labels = labels ";" substr("ABCDEF", n + 2, 1) " " mesh[2]
                n += 2
            }
            # A line that only carries on the designations is no row of its own.
            if (n == 0 && $0 !~ /no train fits/) next
            print $0 "|" labels
        }'
}

# check_print NAME SIZE EXPECTED_PAGES(a number, or "several")
# with $work/NAME.html and $work/NAME.expect in place.
check_print() {
    local name=$1 size=$2 want=$3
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
    local height first
    first=$(head -n 1 "$work/$name.expect" | cut -d' ' -f1)
    height=$(word_height "$pdf" "$first")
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
    # Each line's cells as one whole line, once in the document (the first
    # labels of its drawing may end the line), with its drawing's labels on
    # the same page: each label's count on a page at least that of the rows
    # there, so a drawing split from its row, or cut off, is found.
    local problems
    problems=$(tail -n +2 "$work/$name.expect" | awk -F'\t' '
        function occurrences(s, t,   n, at) {
            n = 0
            while ((at = index(s, t)) > 0) { ++n; s = substr(s, at + 1) }
            return n
        }
        NR == FNR { line[++lines] = $2; on[lines] = $1; text[$1] = text[$1] " " $2 " \n"; next }
        {
            bar = index($0, "|"); cells = substr($0, 1, bar - 1); labels = substr($0, bar + 1)
            seen = 0
            for (i = 1; i <= lines; ++i)
                if (line[i] == cells || index(line[i], cells " ") == 1) { ++seen; page = on[i] }
            if (seen != 1) { print "row \"" cells "\" printed " seen " times"; next }
            n = split(labels, each, ";")
            for (i = 1; i <= n; ++i) wanted[page SUBSEP each[i]]++
        }
        END {
            for (key in wanted) {
                split(key, part, SUBSEP)
                found = occurrences(text[part[1]], " " part[2] " ")
                if (found < wanted[key])
                    print "page " part[1] ": label \"" part[2] "\" printed " found " times for " wanted[key] " drawings"
            }
        }' "$work/all.txt" -)
    [[ -z $problems ]] || fail "$name on $size: $problems"
    echo "$name on $size: $pages page(s), $(($(wc -l <"$work/$name.expect") - 1)) rows"
}

# chart NAME ARGS...: the page and its expectations from wheelchart.
chart() {
    local name=$1
    shift
    "$wheelchart" -q "$@" -f html >"$work/$name.html"
    "$wheelchart" -q "$@" | expect_of_text_chart >"$work/$name.expect"
}

"$fixture" rows12 >"$work/fixture12.html"
"$fixture" rows12 --expect >"$work/fixture12.expect"
"$fixture" rows 150 >"$work/fixture150.html"
"$fixture" rows 150 --expect >"$work/fixture150.expect"
wheels=20,25,30,35,40,45,50,55,60,65,70,75,80,127
chart twelve -w "$wheels" -l 8tpi 8tpi 9tpi 10tpi 11tpi 12tpi 13tpi 14tpi 16tpi 18tpi 19tpi \
    20tpi 22tpi
chart series -w "$wheels" -l 8tpi --tolerance 100 \
    -s iso-coarse,iso-fine,unc,unf,bsw,bsf,ba,me,bsp,module,dp
chart kinds -w "$wheels" -l 3mm -t 2,4,6 -a 2 --clearance 10 --tolerance 50 -s bsw,me
# check_labels NAME SIZE: every drawing's labels printed whole on the paper,
# for a page whose cells are not the text chart's (the dial in words).
check_labels() {
    local name=$1 size=$2 pdf="$work/$1-$2.pdf" labels
    print_page "$work/$name.html" "$size" "$pdf"
    pdftotext -layout "$pdf" - | tr -s ' ' | sed -e 's/^ //' -e 's/ $//' >"$work/$name.txt"
    # Each label as often on the paper as the drawings have it.
    local problems
    problems=$(cut -s -d'|' -f2 "$work/$name.expect" | tr ';' '\n' | sed '/^$/d' | sort | uniq -c |
        while read -r count label; do
            found=$(sed 's/.*/ & /' "$work/$name.txt" | grep -oF -- " $label " | wc -l)
            ((found >= count)) || echo "the label '$label' printed $found times for $count drawings"
        done)
    [[ -z $problems ]] || fail "$name on $size: drawings run off the paper: $problems"
    echo "$name on $size: every drawing whole"
}

# The dial's words wrap within their cells rather than push the drawings off the paper.
chart dial -w "$wheels" -l 8tpi --tolerance 100 --dial-gears 16,20/8 --starts 2 -s bsw,me
# Trains drawn on the lathe beside the mount column, which wraps as words do.
chart mounted --lathe "$here/../../examples/mini-lathe.toml" -t 4,6 -s bsw,me

for size in A4 letter; do
    check_labels dial "$size"
    check_labels mounted "$size"
    check_print fixture12 "$size" 1
    check_print fixture150 "$size" several
    # Twelve threads on the wheels 20 to 127: the 20 drawn 3 mm across makes
    # a row of 20/70 50/25 19 mm high, so the twelve rows take two pages.
    check_print twelve "$size" 2
    check_print series "$size" several
    check_print kinds "$size" several
done

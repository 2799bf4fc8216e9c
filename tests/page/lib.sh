# Helpers for the print tests: print a page with headless Chromium on a
# given paper size and read it back with poppler-utils.

have_print_tools() {
    command -v chromium >/dev/null && command -v pdfinfo >/dev/null &&
        command -v pdftotext >/dev/null
}

# A print test's start: skipped (77) without those tools, then its work
# folder in $work, removed on exit unless KEEP_WORK is set.
start_print_test() {
    have_print_tools || { echo "chromium or poppler-utils missing: skipped"; exit 77; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    if [[ -n ${KEEP_WORK:-} ]]; then
        trap - EXIT
        echo "work: $work"
    fi
}

# print_page HTML SIZE PDF: SIZE as CSS writes it (A4, letter), injected
# before </head>, since the page itself declares no paper size.
print_page() {
    local html=$1 size=$2 pdf=$3 profile
    profile=$(mktemp -d)
    local sized=$profile/page.html
    sed "s|</head>|<style>@page { size: $size; }</style></head>|" "$html" >"$sized"
    local sandbox=()
    ((EUID == 0)) && sandbox=(--no-sandbox)
    chromium --headless "${sandbox[@]}" --no-pdf-header-footer --disable-gpu --no-first-run \
        --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$profile" --print-to-pdf="$pdf" "file://$sized" >/dev/null 2>&1
    rm -rf "$profile"
    [[ -s $pdf ]] || { echo "chromium made no PDF of $html on $size" >&2; return 1; }
}

page_count() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }

# The text of page N, each line with its runs of blanks squeezed to one and trimmed.
page_lines() {
    pdftotext -layout -f "$2" -l "$2" "$1" - | tr -s ' ' | sed -e 's/^ //' -e 's/ $//'
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# The height in points of the first word WORD on page 1: Chromium shrinks a
# page that is too wide to fit, which keeps every column but makes the
# text smaller than the page's 8 pt.
word_height() {
    pdftotext -bbox -f 1 -l 1 "$1" - |
        awk -v word="$2" '!found && index($0, ">" word "</word>") {
            match($0, /yMin="[0-9.]+"/); y0 = substr($0, RSTART + 6, RLENGTH - 7)
            match($0, /yMax="[0-9.]+"/); y1 = substr($0, RSTART + 6, RLENGTH - 7)
            print y1 - y0; found = 1 }'
}

#!/usr/bin/env bash
# The chart page on a phone: framed 390 CSS pixels wide in headless
# Chromium, no cell but the drawings reaches past the frame's right edge,
# nothing scrolls sideways, and every designation the CSV lists is on it.
#   test_narrow.sh path/to/wheelchart
set -euo pipefail
wheelchart=$1
here=$(dirname "$0")
source "$here/lib.sh"
start_print_test

args=(-q -w 20,25,30,35,40,45,50,55,60,65,70,75,80,127 -l 8tpi --tolerance 100 -t 2,4 -a 2
    -s bsw,unc,unf,bsp,iso-coarse)
"$wheelchart" "${args[@]}" -f html >"$work/page.html"
"$wheelchart" "${args[@]}" -f csv | tail -n +2 | cut -d, -f1 | tr ' ' '\n' | sort -u >"$work/names"
cat >"$work/frame.html" <<'HTML'
<!DOCTYPE html><html><body style="margin:0">
<iframe id="f" src="page.html" style="width:390px;height:844px;border:0"></iframe>
<script>
document.getElementById('f').addEventListener('load', () => {
  const w = document.getElementById('f').contentWindow, d = w.document;
  const right = Math.max(...[...d.querySelectorAll('td:not(.drawing)')]
      .map(e => e.getBoundingClientRect().right));
  const out = document.createElement('pre');
  out.id = 'check';
  out.textContent = 'width ' + w.innerWidth + ' scroll ' + d.documentElement.scrollWidth +
      ' right ' + Math.ceil(right) + '\n' +
      [...d.querySelectorAll('td:not(.drawing)')].map(e => e.innerText).join('\n');
  document.body.appendChild(out);
});
</script></body></html>
HTML
profile=$(mktemp -d)
sandbox=()
((EUID == 0)) && sandbox=(--no-sandbox)
chromium --headless "${sandbox[@]}" --disable-gpu --no-first-run --allow-file-access-from-files \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --window-size=600,900 --virtual-time-budget=5000 \
    --dump-dom "file://$work/frame.html" 2>/dev/null |
    sed -n '/<pre id="check">/,/<\/pre>/p' | sed -e 's/<pre id="check">//' -e 's|</pre>.*||' \
        -e 's/&amp;/\&/g' -e 's/&lt;/</g' -e 's/&gt;/>/g' >"$work/shown"
rm -rf "$profile"
read -r _ width _ scroll _ right < <(head -n 1 "$work/shown")
[[ $width == 390 ]] || fail "the frame is $width pixels wide, not 390"
((scroll <= 390)) || fail "the page scrolls sideways: $scroll pixels wide"
((right <= 390)) || fail "a cell reaches $right pixels, past the 390 of the screen"
tr -s ' \t' '\n\n' <"$work/shown" | sort -u >"$work/words"
missing=$(comm -23 "$work/names" "$work/words" | head -n 5)
[[ -z $missing ]] || fail "designations missing on the narrow page: $missing"
echo "390 px: $scroll px wide, cells to $right px, $(wc -l <"$work/names") designations"

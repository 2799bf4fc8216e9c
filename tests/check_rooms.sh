#!/usr/bin/env bash
# The rooms depend one way. Fails, naming file and line, on any include of a
# room's header ("room/..." or <room/...>) from a room that may not use it,
# and on a room's include that climbs out of its folder ("../...").
#   core -> core            gears -> core, gears        calc -> core, gears, calc
#   console -> core, console
#   screens -> core, gears, calc, console, screens
#   chart -> core, gears, calc, chart
# programs/, tests/, bench/ and fuzz/ may include anything.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

declare -A allowed=(
    [core]="core"
    [gears]="core gears"
    [calc]="core gears calc"
    [console]="core console"
    [screens]="core gears calc console screens"
    [chart]="core gears calc chart"
)

status=0
for room in "${!allowed[@]}"; do
    [[ -d $room ]] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        text=${rest#*:}
        path=$(sed -E 's/^[^"<]*["<]([^">]*)[">].*/\1/' <<<"$text")
        target=${path%%/*}
        if [[ $target == ".." ]]; then
            echo "$file:$line: $room/ includes outside its folder by a relative path ($text)" >&2
            status=1
        elif [[ -n ${allowed[$target]+set} && " ${allowed[$room]} " != *" $target "* ]]; then
            echo "$file:$line: $room/ may not include $target/ ($text)" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*/' "$room" \
                 --include='*.h' --include='*.cpp' || true)
done
exit $status

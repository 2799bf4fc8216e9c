#!/usr/bin/env bash
# The rooms depend one way. Fails, naming file and line, on any
# #include "room/..." that points from a room to one it may not use.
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
rooms="core gears calc console screens chart"

status=0
for room in "${!allowed[@]}"; do
    [[ -d $room ]] || continue
    while IFS= read -r hit; do
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/^[^"]*"([^/"]+)\/.*/\1/' <<<"${rest#*:}")
        [[ " $rooms " == *" $target "* ]] || continue
        if [[ " ${allowed[$room]} " != *" $target "* ]]; then
            echo "$file:$line: $room/ may not include $target/ (${rest#*:})" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$room" \
                 --include='*.h' --include='*.cpp' || true)
done
exit $status

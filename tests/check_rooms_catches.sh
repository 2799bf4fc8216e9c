#!/usr/bin/env bash
# The include direction check itself: on a small tree with includes that point
# the wrong way it fails and names each offending file and line, and on the
# same tree made right it passes.
set -euo pipefail
check=$(dirname "$0")/check_rooms.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{core,gears,calc,console,screens,chart,tests}
printf '#include "core/numeric.h"\n#include "screens/context.h"\n' >"$tree/calc/search.h"
printf '#include <console/screen.h>\n' >"$tree/gears/store.cpp"
printf '#include "../screens/x.h"\n' >"$tree/chart/page.cpp"
printf '#include "calc/search.h"\n' >"$tree/console/keys.h"
printf '#include "screens/context.h"\n' >"$tree/tests/anything.cpp"
printf '#include "calc/search.h"\n#include "console/keys.h"\n' >"$tree/screens/ok.cpp"

if out=$(bash "$check" "$tree" 2>&1); then
    echo "the check passed a tree with wrong includes" >&2
    exit 1
fi
for want in calc/search.h:2: gears/store.cpp:1: chart/page.cpp:1: console/keys.h:1:; do
    grep -q "^$want" <<<"$out" || { echo "not reported: $want"; echo "$out"; exit 1; }
done
if grep -qE '^(tests|screens)/|calc/search.h:1:' <<<"$out"; then
    echo "reported an allowed include:"; echo "$out"; exit 1
fi

rm "$tree/calc/search.h" "$tree/gears/store.cpp" "$tree/chart/page.cpp" "$tree/console/keys.h"
printf '#include "core/numeric.h"\n' >"$tree/calc/search.h"
printf '#include "core/numeric.h"\n' >"$tree/console/keys.h"
bash "$check" "$tree"

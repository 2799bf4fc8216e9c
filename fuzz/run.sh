#!/usr/bin/env bash
# Runs every fuzz target over its seed corpus (fuzz/corpus/<target>/).
#   fuzz/run.sh BUILD             a fixed seed and a fixed number of runs each,
#                                 about 20 s apiece on a workstation (as CI does),
#                                 as many at once as there are cores (FUZZ_JOBS)
#   fuzz/run.sh BUILD SECONDS     each target that long, with a fresh seed
# BUILD is a build folder configured with -DWHEELFIT_FUZZ=ON and clang++.
# Inputs the runs add to a corpus go to a scratch folder; an input that fails
# is written to ${FUZZ_FINDINGS:-./fuzz-findings}/ and the script fails.
set -euo pipefail
build=${1:?usage: fuzz/run.sh BUILD [SECONDS]}
seconds=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
findings=$(mkdir -p "${FUZZ_FINDINGS:-fuzz-findings}" && cd "${FUZZ_FINDINGS:-fuzz-findings}" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wheelfit-fuzz-corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT

targets=(number_parse gear_file key_decoder line_editor session soft_extended train_engine
    chart_options chart_gear_file chart_page lathe_description)
declare -A runs=(
    [number_parse]=7000000
    [gear_file]=120000
    [key_decoder]=600000
    [line_editor]=520000
    [session]=11000
    [soft_extended]=6000000
    [train_engine]=3000
    [chart_options]=300000
    [chart_gear_file]=1500
    [chart_page]=60000
    [lathe_description]=150000
)
# A session's keys need not be long to reach every screen; longer ones only
# repeat calculations. A chart's gear file of a few dozen wheels reaches what
# a hundred do, each chart searched many times faster.
declare -A extra=([session]="-max_len=1024" [chart_gear_file]="-max_len=192")

# One target per core at a time: each fuzzer runs on one thread, so two
# cores finish the fixed runs in half the time.
jobs=${FUZZ_JOBS:-$(nproc)}

fuzz_one() { # target; leaves its verdict in $work/<target>.verdict
    local target=$1 log="$work/$1.log" start=$SECONDS
    mkdir -p "$work/$target"
    local args=(-artifact_prefix="$findings/$target-" -timeout=25 -print_final_stats=1)
    if [ -n "$seconds" ]; then
        args+=(-max_total_time="$seconds")
    else
        args+=(-seed=1 -runs="${runs[$target]}")
    fi
    # shellcheck disable=SC2206
    args+=(${extra[$target]:-})
    if "$build/fuzz_$target" "${args[@]}" "$work/$target" "$here/corpus/$target" >"$log" 2>&1; then
        echo "fuzz_$target: $(grep -m1 '^Done' "$log") ($((SECONDS - start)) s)" >"$work/$target.verdict"
    else
        {
            echo "fuzz_$target: FINDING"
            grep -v -E '^#[0-9]+\s+(NEW|REDUCE|pulse)' "$log" | tail -60
        } >"$work/$target.verdict"
    fi
}

running=0
for target in "${targets[@]}"; do
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
    fuzz_one "$target" &
    running=$((running + 1))
done
wait

# Verdicts in the targets' order, whichever finished first.
status=0
for target in "${targets[@]}"; do
    cat "$work/$target.verdict"
    grep -q ': FINDING$' "$work/$target.verdict" && status=1
done
exit $status

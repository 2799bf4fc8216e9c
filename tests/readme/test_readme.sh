#!/usr/bin/env bash
# Runs the README's marked commands as a new user would, from the top of a
# fresh copy of the tree with the build beside it as ./build, and checks
# each one's exit status and output:
#   ```sh block:      a block with a line "# shows: TEXT" under one of its
#                     commands: every command of the block exits 0, and TEXT
#                     is one whole line of that command's output;
#   ```console block: "$ COMMAND" and the lines under it: the command exits 0
#                     and those lines come in its output in one run.
# Blanks at line ends are ignored. Blocks without a mark (builds, root, a
# terminal) are not run.
#   test_readme.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$(cd "${1:?usage: $0 source-dir build-dir}" && pwd)
build_dir=$(cd "${2:?usage: $0 source-dir build-dir}" && pwd)
readme=$source_dir/README.md

work=$(mktemp -d "${TMPDIR:-/tmp}/wheelfit-readme.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
ran=0

fail() {
    echo "FAIL: readme: $*"
    failures=$((failures + 1))
}

# The tree as a clone has it: tracked files only, no build folders.
copy=$work/tree
mkdir "$copy"
if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -P -t "$copy" 2>/dev/null)
else
    (cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .) | (cd "$copy" && tar -xf -)
fi
ln -s "$build_dir" "$copy/build"
mkdir "$work/home"

# Gear files keep their CR LF line ends (.gitattributes), or they read wrong.
while IFS= read -r -d '' file; do
    if LC_ALL=C grep -q $'[^\r]$' "$file" || [[ $(tail -c 1 "$file" | od -An -c) != *'\n'* ]]; then
        fail "${file#"$copy"/} has lines not ended by CR LF"
    fi
done < <(find "$copy/examples" -name GEARS.DAT -print0)

strip_trailing() { sed 's/[[:space:]]*$//'; }

# One block's commands, in order, in one shell started at the top of the
# copy (so a cd carries on to the next command, as it does for a reader);
# each command's output and status are kept apart.
commands=()
expected=()
kinds=()
run_block() {
    ((${#commands[@]})) || return 0
    local marked=no i script=$work/block.sh
    for i in "${!commands[@]}"; do [[ -n ${expected[i]} ]] && marked=yes; done
    if [[ $marked == yes ]]; then
        rm -rf "$work/out" && mkdir "$work/out"
        echo 'set -o pipefail' >"$script"
        for i in "${!commands[@]}"; do
            printf '{\n%s\n} >%q 2>&1 </dev/null\necho $? >%q\n' "${commands[i]}" \
                "$work/out/$i" "$work/out/$i.status" >>"$script"
        done
        (cd "$copy" && HOME=$work/home LC_ALL=C.UTF-8 timeout 300 bash "$script")
        for i in "${!commands[@]}"; do check_command "$i"; done
    fi
    commands=()
    expected=()
    kinds=()
}

check_command() {
    local i=$1 command=${commands[$1]} output status
    ran=$((ran + 1))
    output=$(strip_trailing <"$work/out/$i" 2>/dev/null)
    status=$(cat "$work/out/$i.status" 2>/dev/null || echo "none (the block timed out)")
    [[ $status == 0 ]] || { fail "'$command' exited $status: $(head -c 600 <<<"$output")"; return; }
    [[ -n ${expected[i]} ]] || return 0
    if [[ ${kinds[i]} == line ]]; then
        # One whole line, blanks at either end aside.
        sed 's/^[[:space:]]*//' <<<"$output" | grep -qxF -- "${expected[i]}" ||
            fail "'$command' did not show '${expected[i]}'; it showed:
$output"
        return
    fi
    # The lines under the command, each as a whole line, one after the other.
    if ! awk -v want="$(strip_trailing <<<"${expected[i]}")" '
        BEGIN { n = split(want, w, "\n") }
        { line[NR] = $0 }
        END {
            for (s = 1; s + n - 1 <= NR; s++) {
                for (k = 1; k <= n && line[s + k - 1] == w[k]; k++) {}
                if (k > n) exit 0
            }
            exit 1
        }' <<<"$output"; then
        fail "'$command' did not show the lines under it; it showed:
$output"
    fi
}

fence=""
pending=""
while IFS= read -r line || [[ -n $line ]]; do
    if [[ -z $fence ]]; then
        [[ $line =~ ^\`\`\`([a-z]*)$ ]] && fence=${BASH_REMATCH[1]:-plain}
        continue
    fi
    if [[ $line == '```' ]]; then
        [[ -z $pending ]] || fail "a command continued past its block: $pending"
        run_block
        fence=""
        pending=""
        continue
    fi
    last=$((${#commands[@]} - 1))
    case $fence in
        sh)
            if [[ $line =~ ^#\ shows:\ *(.*)$ ]]; then
                if ((last >= 0)) && [[ -z ${expected[last]} ]]; then
                    expected[last]=${BASH_REMATCH[1]}
                    kinds[last]=line
                else
                    fail "'$line' follows no command of its own"
                fi
            elif [[ $line =~ ^[[:space:]]*# || -z $line ]]; then
                :
            elif [[ -n $pending || $line == *\\ ]]; then
                pending+=${pending:+$'\n'}$line
                [[ $line == *\\ ]] || { commands+=("$pending"); expected+=(""); kinds+=(line); pending=""; }
            else
                commands+=("$line")
                expected+=("")
                kinds+=(line)
            fi
            ;;
        console)
            if [[ $line == '$ '* ]]; then
                commands+=("${line#'$ '}")
                expected+=("")
                kinds+=(block)
            elif ((last >= 0)); then
                expected[last]+=$line$'\n'
            fi
            ;;
    esac
done <"$readme"

((ran > 0)) || fail "no marked command found in README.md"
((failures == 0)) || exit 1
echo "PASS: readme ($ran commands)"

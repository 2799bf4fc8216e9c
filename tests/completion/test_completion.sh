#!/usr/bin/env bash
# Drives wheelchart's bash completion as bash-completion runs it at a Tab,
# in a bash of its own: the words offered for a table of command lines, the
# options offered against those the program and its --help know, and a
# lathe offered by name against the description the program then reads.
#   test_completion.sh COMPLETION_SCRIPT WHEELCHART
set -uo pipefail
script=$(cd "$(dirname "${1:?usage: $0 completion-script wheelchart}")" && pwd)/$(basename "$1")
wheelchart=$(cd "$(dirname "${2:?usage: $0 completion-script wheelchart}")" && pwd)/$(basename "$2")
helpers=/usr/share/bash-completion/bash_completion
if [[ ! -f $helpers ]]; then
    echo "SKIP: completion: bash-completion is not installed"
    exit 77
fi
read -ra launcher <<<"${WHEELFIT_LAUNCHER:-}"

work=$(mktemp -d "${TMPDIR:-/tmp}/wheelfit-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: completion: $*"
    failures=$((failures + 1))
}

# The words offered at the end of LINE, sorted, one a line; run in FOLDER.
offered() {
    local folder=$1 line=$2
    (cd "$folder" && env -u XDG_CONFIG_HOME HOME="$work/home" ${config:+XDG_CONFIG_HOME="$config"} \
        bash --norc --noprofile -c '
        source "$1" && source "$2" || exit 1
        # Outside a real Tab, compopt has no completion to set options of.
        compopt() { :; }
        line=$3
        # Split as readline does: blanks end a word, and = and : are words of their own.
        read -ra COMP_WORDS <<<"$(sed "s/\([=:]\)/ \1 /g" <<<"$line")"
        [[ $line == *[\ =:] ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE=$line
        COMP_POINT=${#line}
        function=$(complete -p wheelchart | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
        [[ -n $function ]] || { echo "wheelchart has no completion function" >&2; exit 1; }
        "$function" wheelchart "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        ((${#COMPREPLY[@]})) && printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' _ "$helpers" "$script" "$line")
}

# The series as the standards name them, written here, not taken from the program.
series="iso-coarse iso-fine unc unf bsw bsf ba me bsp module dp"

mkdir -p "$work/home/.config/wheelchart" "$work/xdg/wheelchart" "$work/cwd/sub"
touch "$work/cwd/GEARS.DAT" "$work/cwd/mill.toml" "$work/cwd/notes.txt"
description='leadscrew = "8tpi"
wheels = [20, 30, 40, 50]
'
printf '%s' "$description" >"$work/home/.config/wheelchart/myford.toml"
printf '%s' "$description" >"$work/xdg/wheelchart/boxford.toml"
touch "$work/xdg/wheelchart/notes.txt"

# line | offered (blank-separated, sorted) | XDG_CONFIG_HOME
cases=(
    "wheelchart --se|--series=|"
    "wheelchart --quiet --tol|--tolerance=|"
    "wheelchart --fe|--fewest-changes|"
    "wheelchart --series |$(tr ' ' '\n' <<<"$series" | LC_ALL=C sort | tr '\n' ' ')|"
    "wheelchart --series=bsw,b|bsw,ba bsw,bsf bsw,bsp bsw,bsw|"
    "wheelchart -s iso|iso-coarse iso-fine|"
    "wheelchart --series iso-coarse,m|iso-coarse,me iso-coarse,module|"
    "wheelchart -f |csv html text|"
    "wheelchart --format=h|html|"
    "wheelchart --fit |geometry none tooth|"
    "wheelchart --wheels ||"
    "wheelchart -l 8|"
    "wheelchart 20tpi ||"
    "wheelchart --gears |GEARS.DAT mill.toml notes.txt sub|"
    "wheelchart -g G|GEARS.DAT|"
    "wheelchart --lathe |mill.toml myford sub|"
    "wheelchart --lathe my|myford|"
    "wheelchart --lathe |boxford mill.toml sub|$work/xdg"
    "wheelchart --lathe |mill.toml myford sub|relative/folder"
)
for c in "${cases[@]}"; do
    IFS='|' read -r line want config <<<"$c"
    got=$(offered "$work/cwd" "$line" | tr '\n' ' ')
    [[ ${got% } == "${want% }" ]] || fail "'$line' (XDG_CONFIG_HOME=${config:-unset}) offered '${got% }', not '${want% }'"
done
config=""

# Every option offered is one the program takes (with a value exactly when
# it is offered with '='), and every option --help names is offered.
options=$(offered "$work/cwd" "wheelchart --")
[[ -n $options ]] || fail "no options offered"
while read -r option; do
    name=${option%=}
    err=$(cd "$work/cwd" && "${launcher[@]}" "$wheelchart" "$name" 2>&1 >/dev/null)
    [[ $err != *"unknown option"* && $err != *ambiguous* ]] || fail "$name is offered but refused: $err"
    if [[ $err == *"needs a value"* ]]; then
        [[ $option == *= ]] || fail "$name takes a value but is offered without '='"
    else
        [[ $option != *= ]] || fail "$name is offered with '=' but takes no value: $err"
    fi
done <<<"$options"
while read -r name; do
    grep -qx -- "$name=\?" <<<"$options" || fail "--help names $name, which is not offered"
done < <("${launcher[@]}" "$wheelchart" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)

# A lathe offered by name is the description the program reads by that name.
for folder in "home/.config/wheelchart:myford:" "xdg/wheelchart:boxford:$work/xdg"; do
    IFS=: read -r _ name config <<<"$folder"
    (cd "$work/cwd" && env -u XDG_CONFIG_HOME HOME="$work/home" ${config:+XDG_CONFIG_HOME="$config"} \
        "${launcher[@]}" "$wheelchart" --lathe "$name" 20tpi >/dev/null 2>"$work/err") ||
        fail "wheelchart --lathe $name, as offered, failed: $(cat "$work/err")"
done

((failures == 0)) || exit 1
echo "PASS: completion (${#cases[@]} lines)"

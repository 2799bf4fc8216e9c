/*
 * Builds, as one string, the bash script that completes wheelchart's command line. The option
 * table decides which options get a case branch and which names are offered, while the format, fit
 * mode and series tables supply the fixed words. An option that needs a value becomes one branch
 * on the previous word; what no branch handles goes on to the completion of option names.
 */
#include "chart/bash_completion.h"

#include <string_view>
#include <vector>

#include "chart/command_line.h"
#include "chart/thread_series.h"

namespace wheelfit::chart {
namespace {

std::string joined(const std::vector<std::string_view>& words) {
    std::string text;
    for (std::string_view w : words) {
        if (!text.empty()) text += ' ';
        text += w;
    }
    return text;
}

std::vector<std::string_view> seriesNames() {
    std::vector<std::string_view> names;
    for (const ThreadSeries& s : threadSeries()) names.push_back(s.name);
    return names;
}

// The ways an option's value is completed.
enum class ValueKind { Own, File, Lathe, Words, WordList };

struct ValueCompletion {
    std::string_view option;
    ValueKind kind;
    std::vector<std::string_view> words;
};

// Options whose values can be offered; every other option's value is the
// user's own (a number, a list of teeth), and nothing is offered for it.
std::vector<ValueCompletion> valueCompletions() {
    return {
        {"gears", ValueKind::File, {}},
        {"lathe", ValueKind::Lathe, {}},
        {"format", ValueKind::Words, formatNames()},
        {"fit", ValueKind::Words, fitModeNames()},
        {"series", ValueKind::WordList, seriesNames()},
    };
}

ValueCompletion completionOf(const OptionEntry& o) {
    for (ValueCompletion& v : valueCompletions()) {
        if (v.option == o.name) return v;
    }
    // An option without an entry still gets a branch, which returns at once instead of falling
    // through to the option names.
    return {o.name, ValueKind::Own, {}};
}

// A bash case pattern: gears with the letter g gives --gears|-g, lathe without one gives --lathe.
std::string patternOf(const OptionEntry& o) {
    std::string pattern = "--" + std::string(o.name);
    if (o.letter != '\0') pattern += std::string("|-") + o.letter;
    return pattern;
}

// Every body ends in return, so the script stops once a value has been handled. The words stand
// between single quotes in the script, so no name may hold one.
std::string valueCase(const OptionEntry& o) {
    const ValueCompletion v = completionOf(o);
    std::string body;
    switch (v.kind) {
        case ValueKind::Own:
            body = "return";
            break;
        case ValueKind::File:
            body = "_filedir; return";
            break;
        case ValueKind::Lathe:
            body = "_wheelchart_lathes; return";
            break;
        case ValueKind::Words:
            body = "COMPREPLY=($(compgen -W '" + joined(v.words) + "' -- \"$cur\")); return";
            break;
        case ValueKind::WordList:
            // The helper takes the list as its $1 and completes what follows the last comma: for
            // unc,bs it matches bs and puts unc, back in front.
            body = "_wheelchart_list '" + joined(v.words) + "'; return";
            break;
    }
    return "        " + patternOf(o) + ")\n            " + body + "\n            ;;\n";
}

constexpr std::string_view kHelpers =
    R"(# The lathe descriptions of the configuration folder by name, and .toml files.
_wheelchart_lathes()
{
    local folder file
    if [[ ${XDG_CONFIG_HOME-} == /* ]]; then
        folder=$XDG_CONFIG_HOME/wheelchart
    else
        folder=$HOME/.config/wheelchart
    fi
    local -a names=()
    for file in "$folder"/*.toml; do
        [[ -f $file ]] || continue
        file=${file##*/}
        names+=("${file%.toml}")
    done
    COMPREPLY=($(compgen -W '${names[*]}' -- "$cur"))
    _filedir toml
}

# One more word of a comma list: the words before the last comma stay.
_wheelchart_list()
{
    local before=""
    [[ $cur == *,* ]] && before=${cur%,*},
    COMPREPLY=($(compgen -P "$before" -W "$1" -- "${cur##*,}"))
}

)";

}  // namespace

std::string bashCompletion() {
    const std::vector<OptionEntry> options = optionEntries();
    std::string script =
        "# bash completion for wheelchart, written by wheelchart_completion from the\n"
        "# program's own option, format and series tables.\n\n";
    script += kHelpers;
    script += "_wheelchart()\n{\n    local cur prev words cword split\n";
    // -s splits --option=value so that the option lands in prev, and the case sees it in either
    // form; -n : keeps a colon from breaking a word.
    script += "    _init_completion -s -n : || return\n\n    case $prev in\n";
    for (const OptionEntry& o : options) {
        if (o.takesValue) script += valueCase(o);
    }
    // $split is true for --option=value. An option without a branch gets nothing offered there,
    // such as --suggest=, whose value is optional.
    script += "    esac\n    $split && return\n\n    if [[ $cur == -* ]]; then\n";
    std::string names;
    for (const OptionEntry& o : options) {
        if (!names.empty()) names += ' ';
        // The = marks an option that needs a value; the script tests for it below to hold back the
        // blank bash would add.
        names += "--" + std::string(o.name) + (o.takesValue ? "=" : "");
    }
    script += "        COMPREPLY=($(compgen -W '" + names + "' -- \"$cur\"))\n";
    script += "        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n        return\n    fi\n";
    script += "} &&\n    complete -F _wheelchart wheelchart\n";
    return script;
}

}  // namespace wheelfit::chart

// wheelchart's command line on any arguments (the input's NUL-separated
// pieces), then its threads: the only way out is a usage error with a
// message; a request that parses keeps its numbers in their ranges, parses
// again to the same threads, and charts every THREAD argument once, at the
// pitch the thread parser gives it and under the name it was given. A
// usage message, shown to a UTF-8 or an 8-bit terminal, holds nothing
// either could obey.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/command_line.h"
#include "chart/exit_status.h"
#include "chart/text_util.h"
#include "chart/thread_list.h"
#include "chart/thread_value.h"
#include "core/bit_copy.h"
#include "core/utf8.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;
using namespace wheelfit::chart;

namespace {

// More arguments only repeat what fewer already reach.
constexpr std::size_t kMostArguments = 48;

// The program's name comes first, as in a real argv, then at most kMostArguments pieces; input
// beyond those is dropped. Empty pieces count as empty arguments: "a", NUL gives "a" and "", and
// empty input gives one "".
std::vector<std::string> argumentsOf(std::string_view bytes) {
    std::vector<std::string> args = {"wheelchart"};
    while (args.size() <= kMostArguments) {
        const std::size_t end = bytes.find('\0');
        args.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return args;
}

// getopt_long reorders the pointers it is given, so each parse gets its own.
ChartRequest parsed(std::vector<std::string> args) {
    // The pointers lead into this call's own copy of the strings, so the copy must stay alive and
    // unresized until the parse returns. The closing null is not counted in argc.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return parseArguments(static_cast<int>(args.size()), argv.data());
}

// Stricter than ==, which takes 0 and -0 for equal and a NaN for different from itself.
bool sameBits(float a, float b) {
    return bitCopy<std::uint32_t>(a) == bitCopy<std::uint32_t>(b);
}

bool usable(float value) {
    return std::isfinite(value) && value > 0;
}

void checkRequest(const ChartRequest& r) {
    fuzz::require(r.alternatives >= 1 && r.alternatives <= 100, "alternatives out of range");
    fuzz::require(r.starts >= 1, "fewer than one start");
    fuzz::require(!r.kinds.empty(), "a request with no kind of train");
    for (const ChartSetting& s : r.gearbox)
        fuzz::require(usable(s.tpi), "a gearbox setting of no pitch");
    if (r.leadscrew) fuzz::require(usable(r.leadscrew->tpi), "a leadscrew of no pitch");
    for (const CutsTrain& t : r.cuts) {
        fuzz::require(t.teeth.size() == 2 || t.teeth.size() == 4 || t.teeth.size() == 6,
                      "a --cuts train of an odd number of wheels");
    }
}

// Case is ignored, so an argument is still found when the thread carries it in other capitals.
bool named(const ChartThread& thread, const std::string& text) {
    for (const std::string& d : thread.designations) {
        if (equalsIgnoringCase(d, text)) return true;
    }
    return false;
}

// Two passes: the first holds each thread against those before it, so every pair is compared once;
// the second starts from the arguments and looks for the thread that took each one in.
void checkThreads(const ChartRequest& r, const std::vector<ChartThread>& threads) {
    for (std::size_t i = 0; i < threads.size(); ++i) {
        const ChartThread& t = threads[i];
        fuzz::require(!t.designations.empty(), "a thread without a name");
        fuzz::require(usable(t.pitch) && usable(t.lead), "a thread of no pitch or lead");
        for (std::size_t j = 0; j < i; ++j) {
            // Threads of one single figure stay apart when their exact values differ.
            fuzz::require(threads[j].measure != t.measure ||
                              !sameBits(threads[j].figure, t.figure) ||
                              threads[j].exactLead != t.exactLead,
                          "one thread charted twice");
        }
    }
    for (const std::string& text : r.threads) {
        const ThreadValue value = parseThread(text);
        std::size_t holding = 0;
        for (const ChartThread& t : threads) {
            if (!named(t, text)) continue;
            ++holding;
            fuzz::require(t.measure == value.measure && sameBits(t.figure, value.figure) &&
                              sameBits(t.pitch, value.pitch),
                          "a THREAD charted at another pitch than its own");
        }
        // Threads are counted here, not names, so an argument given twice passes as long as one
        // thread answers to it. None means the argument was lost, two that it was charted twice.
        fuzz::require(holding == 1, "a THREAD not charted, or under two threads");
    }
}

// Help and version requests chart nothing, so they return an empty list before any check. A
// ChartExit from the parse or from building the threads passes through to the caller.
std::vector<ChartThread> threadsOf(const std::vector<std::string>& args) {
    const ChartRequest request = parsed(args);
    if (request.help || request.version) return {};
    checkRequest(request);
    std::vector<ChartThread> threads = chartThreads(request);
    checkThreads(request, threads);
    return threads;
}

// Order counts, both of the threads and of the names within each.
bool sameThreads(const std::vector<ChartThread>& a, const std::vector<ChartThread>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].designations != b[i].designations || !sameBits(a[i].pitch, b[i].pitch) ||
            !sameBits(a[i].lead, b[i].lead)) {
            return false;
        }
    }
    return true;
}

// Besides the controls below 0x20 this takes in DEL and 0x80 to 0x9F, which a terminal may obey as
// well: 0x9B there does the work of ESC [. In UTF-8 that one arrives as C2 9B, which the decoder
// turns back into 0x9B.
bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f);
}

// Invalid and Broken both fail at once, so a byte the decoder left unused never has to be fed
// again.
void checkShownToUtf8(std::string_view shown) {
    utf8::Decoder decoder;
    for (char c : shown) {
        const auto result = decoder.feed(static_cast<std::uint8_t>(c));
        fuzz::require(
            result == utf8::Decoder::Result::Pending || result == utf8::Decoder::Result::CodePoint,
            "a message shown to a UTF-8 terminal holds a byte of no character");
        if (result == utf8::Decoder::Result::CodePoint) {
            fuzz::require(!isControl(decoder.codePoint()),
                          "a message shown to a UTF-8 terminal holds a control");
        }
    }
    // A lead byte at the very end only ever reports Pending, so the loop above cannot notice the
    // cut-off character.
    fuzz::require(!decoder.pending(),
                  "a message shown to a UTF-8 terminal ends within a character");
}

void checkShownToEightBit(std::string_view shown) {
    for (char c : shown) {
        // Without the cast, a byte such as 0x9B is negative where char is signed, turns into a
        // huge char32_t and slips past the range test.
        fuzz::require(!isControl(static_cast<unsigned char>(c)),
                      "a message shown to an 8-bit terminal holds a control");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = argumentsOf(fuzz::bytesOf(data, size));
    std::vector<ChartThread> first;
    try {
        first = threadsOf(args);
    } catch (const ChartExit& exit) {
        // A refusal ends the run here, so the comparison below is only reached by arguments that
        // parsed.
        fuzz::require(exit.status == kExitUsage, "the command line failed other than as usage");
        fuzz::require(!exit.message.empty(), "a usage error without a message");
        checkShownToUtf8(visibleText(exit.message, ReaderBytes::Utf8));
        checkShownToEightBit(visibleText(exit.message, ReaderBytes::EightBit));
        return 0;
    }
    // This second parse stands outside the try: if arguments accepted the first time are refused
    // now, the exception leaves this function uncaught instead of passing for a usage error.
    fuzz::require(sameThreads(first, threadsOf(args)),
                  "the same arguments parsed to other threads");
    return 0;
}

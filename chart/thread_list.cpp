#include "chart/thread_list.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "chart/exact_pitch.h"
#include "chart/text_util.h"
#include "chart/thread_value.h"
#include "core/bit_copy.h"

namespace wheelfit::chart {
namespace {

// FNV-1a over the lower-case bytes: equal for spellings that differ in case.
std::uint32_t spellingHash(std::string_view text) {
    std::uint32_t hash = 2166136261u;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(lowerAscii(c));
        hash *= 16777619u;
    }
    return hash;
}

// The threads met so far, found by measure and figure, and the spellings of
// each, found without regard to case, in two tables of open addressing sized
// once for every spelling to come (one probe into memory for most, however
// many came before).
class ThreadIndex {
  public:
    // Room for `spellings` designations, the table at most two thirds full.
    ThreadIndex(int starts, std::size_t spellings) : starts_(starts) {
        std::size_t size = 16;
        while (2 * size < 3 * spellings) size *= 2;
        slots_.resize(size);
        figures_.assign(size, kNoThread);
        keys_.reserve(spellings);
        threads_.reserve(spellings);
    }

    void add(std::string_view designation, const ThreadValue& value) {
        const FigureKey key = figureKey(value);
        std::uint32_t& at = figureSlot(key);
        if (at == kNoThread) {
            at = static_cast<std::uint32_t>(threads_.size());
            keys_.push_back(key);
            ChartThread t;
            t.measure = value.measure;
            t.figure = value.figure;
            t.pitch = value.pitch;
            t.lead = leadOf(value.pitch, starts_, designation);
            t.exactLead = exactThreadLead(value.measure, value.number, starts_);
            threads_.push_back(std::move(t));
        }
        const std::uint32_t thread = at;
        const std::uint32_t hash = spellingHash(designation) ^ thread * 2654435761u;
        Slot& slot = slotOf(hash, thread, designation);
        if (slot.name != kEmpty) return;
        std::vector<std::string>& names = threads_[thread].designations;
        slot = {hash, thread, static_cast<std::uint32_t>(names.size())};
        names.emplace_back(designation);
    }

    std::vector<ChartThread> take() { return std::move(threads_); }

  private:
    static constexpr std::uint32_t kEmpty = UINT32_MAX;
    static constexpr std::uint32_t kNoThread = UINT32_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t thread = 0;
        std::uint32_t name = kEmpty;  // its place among the thread's designations
    };

    // The slot holding that spelling of the thread, or the empty one where it goes.
    Slot& slotOf(std::uint32_t hash, std::uint32_t thread, std::string_view designation) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.name == kEmpty) return s;
            if (s.hash == hash && s.thread == thread &&
                equalsIgnoringCase(threads_[thread].designations[s.name], designation))
                return s;
        }
    }

    // Designations share a thread only when their pitches are exactly equal:
    // the same single, and the same exact value where there is one.
    struct FigureKey {
        std::uint64_t figure = 0;
        std::uint64_t num = 0;
        std::uint64_t den = 0;
        bool operator==(const FigureKey&) const = default;
    };
    static std::size_t figureHash(const FigureKey& k) {
        const std::uint64_t h =
            k.figure ^ (k.num * 0x9e3779b97f4a7c15u) ^ (k.den * 0xc2b2ae3d27d4eb4fu);
        return static_cast<std::size_t>(h ^ (h >> 29) ^ (h >> 47));
    }
    // The slot holding the thread of that figure, or the empty one where it goes.
    std::uint32_t& figureSlot(const FigureKey& key) {
        const std::size_t mask = figures_.size() - 1;
        for (std::size_t i = figureHash(key) & mask;; i = (i + 1) & mask) {
            std::uint32_t& t = figures_[i];
            if (t == kNoThread || keys_[t] == key) return t;
        }
    }
    FigureKey figureKey(const ThreadValue& value) const {
        FigureKey key{static_cast<std::uint64_t>(value.measure) << 32 |
                      bitCopy<std::uint32_t>(value.figure)};
        if (const auto exact = exactThreadLead(value.measure, value.number, starts_)) {
            key.num = exact->num;
            key.den = exact->den;
        }
        return key;
    }

    int starts_;
    std::vector<ChartThread> threads_;
    std::vector<FigureKey> keys_;         // per thread
    std::vector<std::uint32_t> figures_;  // threads by figure, a power of two of them
    std::vector<Slot> slots_;             // a power of two of them
};

}  // namespace

std::vector<ChartThread> chartThreads(const ChartRequest& request) {
    std::size_t spellings = request.threads.size();
    for (const ThreadSeries* series : request.series) spellings += series->threads.size();
    ThreadIndex index(request.starts, spellings);
    for (const std::string& text : request.threads) index.add(text, parseThread(text));
    for (const ThreadSeries* series : request.series) {
        for (const SeriesThread& s : series->threads)
            index.add(s.designation, threadOf(s.measure, s.figure, s.designation));
    }
    return index.take();
}

}  // namespace wheelfit::chart

#include "chart/thread_list.h"

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>

#include "chart/text_util.h"
#include "chart/thread_value.h"

namespace wheelfit::chart {
namespace {

void addDesignation(ChartThread& thread, std::string_view designation) {
    for (const std::string& d : thread.designations) {
        if (equalsIgnoringCase(d, designation)) return;
    }
    thread.designations.emplace_back(designation);
}

void addThread(std::vector<ChartThread>& threads, std::string_view designation,
               const ThreadValue& value, int starts) {
    for (ChartThread& t : threads) {
        if (t.measure == value.measure &&
            std::bit_cast<std::uint32_t>(t.figure) == std::bit_cast<std::uint32_t>(value.figure)) {
            addDesignation(t, designation);
            return;
        }
    }
    ChartThread t;
    t.designations.emplace_back(designation);
    t.measure = value.measure;
    t.figure = value.figure;
    t.pitch = value.pitch;
    t.lead = leadOf(value.pitch, starts, designation);
    threads.push_back(std::move(t));
}

}  // namespace

std::vector<ChartThread> chartThreads(const ChartRequest& request) {
    std::vector<ChartThread> threads;
    for (const std::string& text : request.threads) {
        addThread(threads, text, parseThread(text), request.starts);
    }
    for (const ThreadSeries* series : request.series) {
        for (const SeriesThread& s : series->threads) {
            addThread(threads, s.designation, threadOf(s.measure, s.figure, s.designation),
                      request.starts);
        }
    }
    return threads;
}

}  // namespace wheelfit::chart

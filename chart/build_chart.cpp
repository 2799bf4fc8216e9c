/*
 * Turns a request into rows and sends them out in one of two ways. CSV without the fewest-changes
 * choice is streamed: a row is trimmed, checked for the warning and written as the search hands it
 * over. Any other chart is built whole first, which the choice of trains needs because it looks at
 * all rows together. Both ways trim a row before judging how far off it is.
 */
#include "chart/build_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/fewest_changes.h"
#include "chart/formats.h"

namespace wheelfit::chart {
namespace {

// --within: the trains out of tolerance leave the row.
void keepWithin(ChartRow& row) {
    // Taken before the erase: a row that had no train to begin with must not be marked as one
    // whose trains all miss the tolerance.
    const bool fitted = !row.trains.empty();
    std::erase_if(row.trains, [](const RowTrain& t) { return t.missesTolerance; });
    row.noneWithin = fitted && row.trains.empty();
}

// The row's threads as the far-off warning names them; empty when its
// nearest train is within 1 %.
std::string farOffNames(const Chart& chart, const ChartRow& row) {
    // Trains stand nearest first, so the front one decides. A row emptied by --within is not
    // named, and an error of exactly 10000 ppm does not count as far off.
    if (row.trains.empty() || !(std::abs(row.trains.front().train.ppm) > kFarOffPpm)) return {};
    std::string names;
    for (const std::string& d : chart.threads[row.thread].designations) {
        names += (names.empty() ? "" : " ") + d;
    }
    // With several kinds a thread has a row for each, and its name alone would not tell which is
    // meant.
    const bool kinds = chart.request.kinds.size() > 1 && !chart.request.fewestChanges;
    if (kinds) names += " (" + std::to_string(static_cast<int>(row.kind)) + "-wheel)";
    return names;
}

// The far-off warning, its rows' names added one by one.
class FarOffRows {
  public:
    void add(const Chart& chart, const ChartRow& row) {
        const std::string names = farOffNames(chart, row);
        if (!names.empty()) threads_ += (threads_.empty() ? "" : ", ") + names;
    }
    std::string warning() const {
        if (threads_.empty()) return {};
        return "warning: the nearest train is more than 1 % off for " + threads_;
    }

  private:
    std::string threads_;
};

}  // namespace

Chart buildChart(ChartRequest request, ChartLathe lathe, const RowProgress& progress) {
    Chart chart = searchChart(std::move(request), std::move(lathe), progress);
    if (chart.request.within) {
        for (ChartRow& row : chart.rows) keepWithin(row);
    }
    if (chart.request.fewestChanges) keepFewestChanges(chart);
    return chart;
}

std::string farOffWarning(const Chart& chart) {
    FarOffRows far;
    for (const ChartRow& row : chart.rows) far.add(chart, row);
    return far.warning();
}

std::optional<WheelChangeCount> writeChart(ChartRequest request, ChartLathe lathe,
                                           const ChartOutput& out, const ChartWarning& warn,
                                           const RowProgress& progress) {
    // Both fields are read before either branch moves request away; afterwards its contents cannot
    // be relied on.
    if (request.format == ChartFormat::Csv && !request.fewestChanges) {
        FarOffRows far;
        streamChart(
            std::move(request), std::move(lathe), [&](const Chart& chart) { out(csvHead(chart)); },
            [&](const Chart& chart, ChartRow& row) {
                if (chart.request.within) keepWithin(row);
                far.add(chart, row);
                out(csvRowLines(chart, row));
            },
            progress);
        if (const std::string line = far.warning(); !line.empty()) warn(line);
        return std::nullopt;
    }
    const Chart chart = buildChart(std::move(request), std::move(lathe), progress);
    if (const std::string line = farOffWarning(chart); !line.empty()) warn(line);
    writeFormattedChart(chart, out);
    return chart.wheelChanges;
}

}  // namespace wheelfit::chart

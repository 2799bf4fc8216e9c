#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "chart/dial_text.h"
#include "chart/formats.h"
#include "chart/html_page.h"

namespace wheelfit::chart {

namespace {

std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

PageRow pageRow(const Chart& chart, const ChartTableLine& line) {
    PageRow row;
    row.cells = line.cells;
    row.alternative = !line.firstOfRow;
    if (const RowTrain* train = line.train) {
        row.train = mountedTrain(chart.request, *train);
        row.marked = train->missesTolerance;
    }
    return row;
}

// What every drawing shares, met from every row's train.
PageDrawings drawingsOf(const Chart& chart) {
    PageDrawingsMet met(chart.request.rules.geometry);
    for (const ChartRow& row : chart.rows)
        for (const RowTrain& train : row.trains) met.meet(mountedTrain(chart.request, train));
    return met.drawings();
}

}  // namespace

void writeHtmlChart(const Chart& chart, const ChartOutput& output) {
    ChartPage page;
    // The page wraps the header's lines itself, and escapes its texts as
    // markup.
    std::vector<std::string> header =
        linesOf(chartHeader(chart, SIZE_MAX, ReaderBytes::AsciiControls));
    // A title given (or the lathe's name) heads the page above the chart's own first line.
    const std::optional<std::string> title =
        chart.request.title               ? chart.request.title
        : chart.request.latheName.empty() ? std::nullopt
                                          : std::optional<std::string>(chart.request.latheName);
    page.title = title.value_or(header.front());
    page.headerLines.assign(header.begin() + (title ? 0 : 1), header.end());
    if (!chart.request.madeBy.empty())
        page.headerLines.push_back("Made by " + chart.request.madeBy);
    // The dial column is in words; the next-start column's short forms need their legend.
    if (chart.request.dial && chart.request.starts > 1) {
        page.headerLines.push_back("Next start: " + indexingLegend());
    }
    page.preformatted = chartCuts(chart);
    ChartWriter out(output);
    if (chart.rows.empty()) {
        out.put(chartPageStart(page, false, PageDrawingsMet(std::nullopt).drawings()));
        out.put(chartPageEnd(false));
        out.finish();
        return;
    }
    const ChartTable table(chart);
    for (const TableColumn& column : table.columns())
        page.columns.push_back({column.title, column.alignRight, column.words});
    page.lathe = chart.request.rules.geometry;
    page.drawingHeading = "drawing";
    for (const LegendEntry& e : table.legend()) {
        // The page shows the dial in words and the next start in its header.
        if (e.label == "dial:" || e.label == "next start:") continue;
        std::string line = e.label + " " + e.text;
        for (const std::string& item : e.items) line += " " + item;
        page.legendLines.push_back(line);
    }
    // Each row written as it is formed, none held.
    const PageDrawings drawings = drawingsOf(chart);
    out.put(chartPageStart(page, true, drawings));
    table.forEachLine([&](const ChartTableLine& line) {
        out.put(chartPageRow(page, pageRow(chart, line), drawings));
    });
    out.put(chartPageEnd(true));
    out.finish();
}

std::string htmlChart(const Chart& chart) {
    return writtenWhole([&](const ChartOutput& out) { writeHtmlChart(chart, out); });
}

}  // namespace wheelfit::chart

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

std::vector<PageRow> pageRows(const Chart& chart, const ChartTable& table) {
    std::vector<PageRow> rows(table.trains.size());
    for (std::size_t line = 0; line < rows.size(); ++line) {
        PageRow& row = rows[line];
        for (const TableColumn& column : table.columns) row.cells.push_back(column.cells[line]);
        row.alternative = !table.firstOfRow[line];
        if (const RowTrain* train = table.trains[line]) {
            row.train = mountedTrain(chart.request, *train);
            row.marked = train->missesTolerance;
        }
    }
    return rows;
}

}  // namespace

std::string htmlChart(const Chart& chart) {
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
    if (!chart.rows.empty()) {
        const ChartTable table = chartTable(chart);
        for (const TableColumn& column : table.columns)
            page.columns.push_back({column.title, column.alignRight, column.words});
        page.rows = pageRows(chart, table);
        page.lathe = chart.request.rules.geometry;
        page.drawingHeading = "drawing";
        for (const LegendEntry& e : chartLegend(chart)) {
            // The page shows the dial in words and the next start in its header.
            if (e.label == "dial:" || e.label == "next start:") continue;
            std::string line = e.label + " " + e.text;
            for (const std::string& item : e.items) line += " " + item;
            page.legendLines.push_back(line);
        }
    }
    return chartPageHtml(page);
}

}  // namespace wheelfit::chart

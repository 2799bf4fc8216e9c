// The chart's formats: each writer lays out the rows of chart.h.
#pragma once

#include <string>

#include "chart/chart.h"

namespace wheelfit::chart {

// Aligned columns within 80 characters (100 with 6-wheel trains), after a
// header naming the stock, the leadscrew or settings and the options.
std::string textChart(const Chart& chart);

// RFC 4180: CRLF line ends, one header row, one row per thread, kind and train.
std::string csvChart(const Chart& chart);
// The same in pieces, for a chart written as its rows are found: the header
// row and the --cuts rows, then the lines of each row.
std::string csvHead(const Chart& chart);
std::string csvRowLines(const Chart& chart, const ChartRow& row);

// One self-contained page to print, with a drawing of every train.
std::string htmlChart(const Chart& chart);

std::string formatChart(const Chart& chart);

// The text format's parts, which the page shows too.
// The header: title, stock, leadscrew or settings, options, wheel changes;
// lines wrapped within `width`, texts as they are shown to `reader`.
std::string chartHeader(const Chart& chart, std::size_t width, ReaderBytes reader);
// What each --cuts train cuts; empty without --cuts.
std::string chartCuts(const Chart& chart);

struct TableColumn {
    std::string title;
    bool alignRight = false;
    std::vector<std::string> cells;  // one per line
    bool words = false;              // words that the page may break across lines
};

// The table as the text format lays it out: the columns shown, the thread
// cells wrapped as the text wraps them (lines parted by '\n'), and what
// each line shows.
struct ChartTable {
    std::vector<TableColumn> columns;
    std::vector<const RowTrain*> trains;  // per line; null: no train fits
    std::vector<bool> firstOfRow;         // per line: false on a further train of the row
};
ChartTable chartTable(const Chart& chart);

// What the table's columns, marks and short forms stand for.
struct LegendEntry {
    std::string label;  // "ppm:"
    std::string text;
    std::vector<std::string> items = {};  // in place of the text: items kept whole when wrapped
};
std::vector<LegendEntry> chartLegend(const Chart& chart);

// Pieces the writers share.
// A CSV field as RFC 4180 writes it: quoted where it holds a comma, a quote
// or a line break.
std::string csvField(const std::string& text);
// The designations joined by blanks.
std::string designationsText(const std::vector<std::string>& designations);
// The designations wrapped into lines of at most `width` characters; a
// designation longer than that stands whole on a line of its own.
std::vector<std::string> designationLines(const std::vector<std::string>& designations,
                                          std::size_t width);
// What the header says of the options given, such as "clearance 10, error over 1in".
std::string optionsText(const ChartRequest& request);
// What the fit rule checks, one line, or empty when the request left it unsettled.
std::string fitText(const ChartRequest& request);
// The same as items to wrap, each but the last with its comma.
std::vector<std::string> optionItems(const ChartRequest& request);
// The error over the length with its decimals: 1 for micrometres, 2 for thousandths.
std::string lengthErrorText(const ChartLength& length, double error);
// "um/25mm" or "thou/1in".
std::string lengthErrorUnit(const ChartLength& length);
std::string ppmText(double ppm);
// "Wheel changes: 12 going down the chart, 30 with the best trains".
std::string changesText(const WheelChangeCount& changes);

}  // namespace wheelfit::chart

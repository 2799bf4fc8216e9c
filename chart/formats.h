// The chart's formats: each writer lays out the rows of chart.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "chart/chart.h"

namespace wheelfit::chart {

// Takes the chart's text piece by piece, in order.
using ChartOutput = std::function<void(const std::string& text)>;

// What a writer hands `out`, gathered into one text.
std::string writtenWhole(const std::function<void(const ChartOutput& out)>& write);

// Text gathered into pieces of some tens of kilobytes and handed on, so that
// a long chart is neither held whole nor written a line at a time.
class ChartWriter {
  public:
    explicit ChartWriter(const ChartOutput& out) : out_(out) {}
    void put(std::string_view text);
    // Hands on what is left.
    void finish();

  private:
    const ChartOutput& out_;
    std::string pending_;
};

// Aligned columns within 80 characters (100 with 6-wheel trains), after a
// header naming the stock, the leadscrew or settings and the options.
std::string textChart(const Chart& chart);
// The same written through `out` as it is laid out: the rows' text is formed
// as it goes out, never held for the whole chart.
void writeTextChart(const Chart& chart, const ChartOutput& out);

// RFC 4180: CRLF line ends, one header row, one row per thread, kind and
// train; in pieces, for a chart written as its rows are found: the header
// row and the --cuts rows, then the lines of each row.
std::string csvHead(const Chart& chart);
std::string csvRowLines(const Chart& chart, const ChartRow& row);

// One self-contained page to print, with a drawing of every train.
std::string htmlChart(const Chart& chart);
void writeHtmlChart(const Chart& chart, const ChartOutput& out);

// The chart in its request's format, whole or through `out`.
std::string formatChart(const Chart& chart);
void writeFormattedChart(const Chart& chart, const ChartOutput& out);

// The text format's parts, which the page shows too.
// The header: title, stock, leadscrew or settings, options, wheel changes;
// lines wrapped within `width`, texts as they are shown to `reader`.
std::string chartHeader(const Chart& chart, std::size_t width, ReaderBytes reader);
// What each --cuts train cuts; empty without --cuts.
std::string chartCuts(const Chart& chart);

// What the table's columns, marks and short forms stand for.
struct LegendEntry {
    std::string label;  // "ppm:"
    std::string text;
    std::vector<std::string> items = {};  // in place of the text: items kept whole when wrapped
};

struct TableColumn {
    std::string title;
    bool alignRight = false;
    bool words = false;  // words that the page may break across lines
};

// One line of the table: a cell per column shown (the thread's wrapped as
// the text wraps it, lines parted by '\n').
struct ChartTableLine {
    std::vector<std::string> cells;
    const RowTrain* train = nullptr;  // null: no train fits
    bool firstOfRow = true;           // false on a further train of the row
};

// The table as the text format lays it out: the columns shown, measured over
// every line, and the lines formed one at a time as they are asked for.
class ChartTable {
  public:
    explicit ChartTable(const Chart& chart);  // `chart` outlives the table
    ~ChartTable();
    ChartTable(const ChartTable&) = delete;
    ChartTable& operator=(const ChartTable&) = delete;

    const std::vector<TableColumn>& columns() const;
    // What its columns, marks and short forms stand for, below it.
    std::vector<LegendEntry> legend() const;
    // Each line in order, handed to `take` and not kept.
    void forEachLine(const std::function<void(const ChartTableLine&)>& take) const;

  private:
    struct Layout;
    const Chart& chart_;
    std::unique_ptr<Layout> layout_;
};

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
// A train's error as its row shows it: "exact" for a train that cuts the
// thread exactly, whose chain error is no error of its own; else the ppm.
std::string errorFigureText(double ppm, bool exact);
// "Wheel changes: 12 going down the chart, 30 with the best trains".
std::string changesText(const WheelChangeCount& changes);

}  // namespace wheelfit::chart

// The chart as one self-contained HTML page to print and pin up beside the
// lathe: no network, no script; fits A4 and Letter alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/lathe_geometry.h"
#include "chart/mounted_train.h"
#include "chart/train_drawing.h"

namespace wheelfit::chart {

struct PageColumn {
    std::string heading;
    bool figures = false;  // right-aligned numbers
    bool words = false;    // may break across lines, where the page would be too wide
};

struct PageRow {
    std::vector<std::string> cells;     // one per column, as the text format shows them
    std::optional<MountedTrain> train;  // drawn beside the cells; empty: no train fits
    bool alternative = false;           // a further train of the row above
    bool marked = false;                // set apart, as the text format's mark
};

struct ChartPage {
    std::string title;
    std::vector<std::string> headerLines;  // stock, leadscrew or settings, options
    std::string preformatted;              // shown as it is, before the table
    std::vector<PageColumn> columns;
    std::vector<PageRow> rows;
    std::string drawingHeading = "Train drawing";
    std::vector<std::string> legendLines;  // above the table: what its figures and marks mean
    std::optional<LatheGeometry> lathe;    // where the rows' trains are placed, to draw them there
};

// The whole page. Every text is escaped; the heading row is repeated on
// every printed page and no row is split across pages. No rows: no table.
std::string chartPageHtml(const ChartPage& page);

// The same page in pieces, for one written as its rows are formed (its
// `rows` then unread, `drawings` met from every row's train): all before
// the rows, the table's heading among it with `table`; one row; all after
// the rows.
std::string chartPageStart(const ChartPage& page, bool table, const PageDrawings& drawings);
std::string chartPageRow(const ChartPage& page, const PageRow& row, const PageDrawings& drawings);
std::string chartPageEnd(bool table);

std::string htmlEscaped(std::string_view text);

}  // namespace wheelfit::chart

/*
 * Builds the chart as the text of one HTML page. chartPageHtml joins the start, the body rows and
 * the end; a caller that forms its rows one at a time can call the same pieces itself. The
 * PageDrawings value is worked out from the trains beforehand, then handed to the start for the
 * legend and to the rows for their drawings. The table flag must be the same at start and end, or
 * the table's tags do not pair. The page's own texts pass through htmlEscaped, while the style and
 * the results of the drawing functions go in as markup.
 */
#include "chart/html_page.h"

#include <algorithm>

#include "chart/train_drawing.h"

namespace wheelfit::chart {

namespace {

// No paper size is declared, so the printer's own is used; the content is
// kept within 190 mm by 255 mm, which A4 and Letter both hold with these margins.
constexpr std::string_view kStyle = R"(
@page { margin: 12mm 10mm; }
html { font: 8pt/1.25 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; color: #000; background: #fff; }
body { margin: 0 auto; max-width: 190mm; }
@media screen { body { margin: 8mm auto; } }
h1 { font-size: 12pt; margin: 0 0 1.5mm; }
pre { font-size: 8pt; margin: 0 0 3mm; }
.chart-header { margin: 0 0 3mm; }
.chart-header p { margin: 0; }
table { border-collapse: collapse; width: 100%; }
thead { display: table-header-group; }
tr { break-inside: avoid; page-break-inside: avoid; }
th { text-align: left; border-bottom: 0.3mm solid #000; padding: 0.8mm 0.9mm; white-space: nowrap; }
td { padding: 0.3mm 0.9mm; vertical-align: baseline; white-space: nowrap; }
tbody tr { border-top: 0.15mm solid #888; }
tbody tr.alternative { border-top: 0.1mm dotted #bbb; }
.figures { text-align: right; font-variant-numeric: tabular-nums; }
td.words { white-space: normal; }
tr.marked td { color: #707070; }
.legend { margin: 0 0 3mm; }
.legend p { margin: 0; }
td.drawing { padding: 0.2mm 0.9mm; vertical-align: middle; }
@media screen and (max-width: 640px) {
  html { font-size: 13px; }
  body { margin: 3mm; max-width: none; }
  table, tbody, tr, td { display: block; }
  thead { display: none; }
  tbody tr { padding: 1.2mm 0; }
  td, td.figures { display: inline-block; padding: 0 2.5mm 0 0; text-align: left; }
  td[data-label]::before { content: attr(data-label) " "; color: #555; }
  td:empty { display: none; }
  td.drawing { display: block; }
  svg.train { max-width: 100%; height: auto; }
}
)";

// The pointers lead into the page's own rows, so they hold only while the page lives and its rows
// stay unchanged. Rows without a train add nothing.
PageDrawings drawingsOf(const ChartPage& page) {
    std::vector<const MountedTrain*> trains;
    for (const PageRow& row : page.rows)
        if (row.train) trains.push_back(&*row.train);
    return pageDrawings(trains, page.lathe);
}

// A body cell of figures carries its heading too, which a narrow screen
// shows before the figure where the heading row gives way.
std::string cellOpen(const PageColumn& column, std::string_view tag) {
    // A heading cell needs no label, being the heading itself, and an empty heading would give an
    // empty label.
    const std::string label = tag == "td" && column.figures && !column.heading.empty()
                                  ? " data-label=\"" + htmlEscaped(column.heading) + "\""
                                  : "";
    // Figures win over words when a column sets both.
    if (column.figures) return "<" + std::string(tag) + " class=\"figures\"" + label + ">";
    if (column.words) return "<" + std::string(tag) + " class=\"words\">";
    return "<" + std::string(tag) + ">";
}

// A cell's lines, parted by '\n', as lines of the page.
std::string withLineBreaks(const std::string& html) {
    // Takes text that is already escaped; escaping afterwards would turn the break tags into
    // visible text.
    std::string out;
    for (char c : html) out += c == '\n' ? std::string("<br>") : std::string(1, c);
    return out;
}

// The last cell heads the drawings and is no PageColumn, so the table is one cell wider than the
// page's columns; bodyRow adds the matching cell.
std::string headingRow(const ChartPage& page) {
    std::string html = "<tr>";
    for (const PageColumn& column : page.columns)
        html += cellOpen(column, "th") + htmlEscaped(column.heading) + "</th>";
    return html + "<th>" + htmlEscaped(page.drawingHeading) + "</th></tr>\n";
}

std::string bodyRow(const ChartPage& page, const PageRow& row, const PageDrawings& drawings) {
    std::string classes;
    if (row.alternative) classes += "alternative";
    // A row that is both gets "alternative marked", two classes parted by a space.
    if (row.marked) classes += classes.empty() ? "marked" : " marked";
    std::string html = classes.empty() ? "<tr>" : "<tr class=\"" + classes + "\">";
    for (std::size_t c = 0; c < page.columns.size(); ++c) {
        // A row with fewer cells than columns is filled up with empty ones, so the drawing stays
        // under its own heading; cells beyond the last column are not shown.
        const std::string text = c < row.cells.size() ? row.cells[c] : std::string();
        html += cellOpen(page.columns[c], "td") + withLineBreaks(htmlEscaped(text)) + "</td>";
    }
    html += "<td class=\"drawing\">";
    if (row.train) html += trainDrawing(*row.train, drawings);
    return html + "</td></tr>\n";
}

}  // namespace

// Works byte by byte, which leaves UTF-8 whole, since the bytes of a character beyond ASCII never
// equal one of these five. Both quotes are replaced, so the result also fits inside a quoted
// attribute, as cellOpen uses it. A text is to be escaped once: a second pass would escape the
// ampersands of the first.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Leaves the body open, and with a table its tbody too, for chartPageEnd to close.
std::string chartPageStart(const ChartPage& page, bool table, const PageDrawings& drawings) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<title>" + htmlEscaped(page.title) + "</title>\n<style>" + std::string(kStyle) +
            std::string(drawingStyle()) + "</style>\n</head>\n<body>\n";
    html += "<h1>" + htmlEscaped(page.title) + "</h1>\n<div class=\"chart-header\">\n";
    for (const std::string& line : page.headerLines) html += "<p>" + htmlEscaped(line) + "</p>\n";
    html += "</div>\n";
    if (!page.legendLines.empty()) {
        html += "<div class=\"legend\">\n";
        for (const std::string& line : page.legendLines)
            html += "<p>" + htmlEscaped(line) + "</p>\n";
        html += "</div>\n";
    }
    html += drawingLegend(drawings);
    if (!page.preformatted.empty()) html += "<pre>" + htmlEscaped(page.preformatted) + "</pre>\n";
    if (table) html += "<table>\n<thead>\n" + headingRow(page) + "</thead>\n<tbody>\n";
    return html;
}

std::string chartPageRow(const ChartPage& page, const PageRow& row, const PageDrawings& drawings) {
    return bodyRow(page, row, drawings);
}

std::string chartPageEnd(bool table) {
    return std::string(table ? "</tbody>\n</table>\n" : "") + "</body>\n</html>\n";
}

std::string chartPageHtml(const ChartPage& page) {
    const bool table = !page.rows.empty();
    // Worked out before the start is written, because the legend there already depends on the
    // trains of all rows.
    const PageDrawings drawings = drawingsOf(page);
    std::string html = chartPageStart(page, table, drawings);
    for (const PageRow& row : page.rows) html += bodyRow(page, row, drawings);
    return html + chartPageEnd(table);
}

}  // namespace wheelfit::chart

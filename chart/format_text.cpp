#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "chart/dial_text.h"
#include "chart/formats.h"
#include "chart/number_words.h"
#include "chart/row_figures.h"
#include "chart/text_util.h"
#include "chart/thread_value.h"
#include "core/decimal.h"
#include "core/failure.h"

namespace wheelfit::chart {
namespace {

constexpr std::size_t kNarrowWidth = 80;
constexpr std::size_t kWideWidth = 100;  // with 6-wheel trains
constexpr std::size_t kMinThreadWidth = 9;
constexpr std::size_t kCutsColumn = 12;  // a figure of the --cuts block and its blanks

enum class Align { Left, Right };

// The kind of a train in words, for a chart that mixes kinds.
std::string_view kindWord(TrainKind kind) {
    switch (kind) {
        case TrainKind::Two:
            return "2-wheel";
        case TrainKind::Four:
            return "4-wheel";
        case TrainKind::Six:
            return "6-wheel";
    }
    return "";
}

// The thread's own pitch in its measure (with several starts too: the error
// of the lead is that of the pitch); empty where the measure cannot hold it.
std::string targetText(const ChartThread& thread) {
    try {
        return sixDigits(figureInMeasure(thread.measure, thread.pitch));
    } catch (const Failure&) {
        return {};
    }
}

bool hasSixWheels(const Chart& chart) {
    return std::find(chart.request.kinds.begin(), chart.request.kinds.end(), TrainKind::Six) !=
               chart.request.kinds.end() ||
           std::any_of(chart.request.cuts.begin(), chart.request.cuts.end(),
                       [](const CutsTrain& t) { return t.teeth.size() == 6; });
}

std::size_t chartWidth(const Chart& chart) {
    return hasSixWheels(chart) ? kWideWidth : kNarrowWidth;
}

std::string padded(const std::string& text, std::size_t width, Align align) {
    if (text.size() >= width) return text;
    const std::string fill(width - text.size(), ' ');
    return align == Align::Left ? text + fill : fill + text;
}

std::string trimmedRight(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

std::string kindsText(const std::vector<TrainKind>& kinds) {
    std::string text;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (i > 0) text += i + 1 == kinds.size() ? " and " : ", ";
        text += std::to_string(static_cast<int>(kinds[i]));
    }
    return text + "-wheel trains";
}

// "label: item item item", wrapped under the label within `width`.
std::string wrapped(const std::string& label, const std::vector<std::string>& items,
                    std::size_t width) {
    std::string out = label;
    std::string line = label;
    const std::string indent(2, ' ');
    for (const std::string& item : items) {
        if (line.size() + 1 + item.size() > width && line.size() > indent.size()) {
            out += "\n" + indent;
            line = indent;
        } else {
            out += " ";
            line += " ";
        }
        out += item;
        line += item;
    }
    return out + "\n";
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t blank = text.find(' ', from);
        words.push_back(text.substr(from, blank - from));
        if (blank == std::string::npos) break;
        from = blank + 1;
    }
    return words;
}

std::string stockLine(const Chart& chart, std::size_t width, ReaderBytes reader) {
    // The source and the count are items of their own, so that a gear file
    // deep in folders wraps before the count.
    std::string count = std::to_string(chart.lathe.wheels.size()) + " wheels";
    if (!chart.lathe.leftOut.empty()) {
        count += " (" + std::to_string(chart.lathe.leftOut.size()) + " left out)";
    }
    std::vector<std::string> items = {visibleText(chart.lathe.source, reader) + ",", count + ":"};
    for (float w : chart.lathe.wheels) items.push_back(numberWord(w));
    return wrapped("Stock:", items, width);
}

std::string settingsLine(const Chart& chart, std::size_t width) {
    std::vector<std::string> texts;
    for (const ChartSetting& s : chart.lathe.settings) texts.push_back(s.text);
    return wrapped(chart.lathe.gearbox ? "Gearbox settings:" : "Leadscrew:", texts, width);
}

std::string headerText(const Chart& chart, std::size_t width, ReaderBytes reader) {
    std::string title = "Change-wheel chart";
    if (!chart.request.latheName.empty()) {
        title += " for " + visibleText(chart.request.latheName, reader);
    }
    title += ", " + kindsText(chart.request.kinds);
    std::string text = title + "\n";
    if (title.size() > width) {
        // A long lathe name wraps word by word, as the lines below do.
        std::vector<std::string> words = wordsOf(title);
        const std::string first = words.front();
        words.erase(words.begin());
        text = wrapped(first, words, width);
    }
    text += stockLine(chart, width, reader);
    text += settingsLine(chart, width);
    text += wrapped("Options:", optionItems(chart.request), width);
    if (const std::string fit = fitText(chart.request); !fit.empty()) {
        // Wrapped word by word under its label, as the lines above.
        std::vector<std::string> words;
        std::size_t from = fit.find(' ') + 1;
        for (std::size_t at; (at = fit.find(' ', from)) != std::string::npos; from = at + 1)
            words.push_back(fit.substr(from, at - from));
        words.push_back(fit.substr(from));
        text += wrapped("Fit:", words, width);
    }
    if (chart.request.dial) text += dialHeading(*chart.request.dial, chart.lathe) + "\n";
    if (chart.wheelChanges) text += changesText(*chart.wheelChanges) + "\n";
    return text;
}

// The dial instruction of a --cuts train and, with several starts, the ways
// to the next start, best first.
std::string cutsDialText(const Chart& chart, const CutsTrain& train, std::size_t setting,
                         float leadInches) {
    std::string text;
    const ThreadDial* dial = chart.request.dial ? &*chart.request.dial : nullptr;
    DialInstruction instruction;
    if (dial != nullptr) {
        instruction = trainDial(*dial, chart.lathe, setting, train.teeth);
        text += "  dial      " + dialWords(instruction, *dial) + "\n";
    }
    const int starts = chart.request.starts;
    if (starts < 2) return text;
    const Measure unit = endsWithIgnoringCase(chart.lathe.settings[setting].text, "mm")
                             ? Measure::PitchMm
                             : Measure::PitchInches;
    text += "  to the next of " + std::to_string(starts) + " starts:\n";
    for (const StartIndexing& way :
         startIndexings(dial, instruction, chart.lathe, setting, train.teeth, starts)) {
        text += "    " + indexingWords(way, train.teeth, starts, leadInches, unit) + "\n";
    }
    return text;
}

std::string cutsText(const Chart& chart) {
    std::string text;
    for (const CutsRow& row : chart.cuts) {
        const CutsTrain& train = chart.request.cuts[row.train];
        const ChartSetting& setting = chart.lathe.settings[row.setting];
        text += "\n" + trainText(train.teeth) + " with " + setting.text + " cuts";
        if (!row.figures) {
            text += " no pitch: a wheel or the leadscrew gives none\n";
            continue;
        }
        const CutsFigures& f = *row.figures;
        const std::array<std::string, 6> figures = {
            sixDigits(f.pitchInches), sixDigits(f.threadsPerInch), sixDigits(f.diametralPitch),
            sixDigits(f.pitchMm),     sixDigits(f.threadsPerMm),   sixDigits(f.module)};
        // Two blanks at least after the longer figure of each column, so that
        // a tiny or huge pitch does not run into the next label.
        const std::size_t first =
            std::max({kCutsColumn, figures[0].size() + 2, figures[3].size() + 2});
        const std::size_t second =
            std::max({kCutsColumn, figures[1].size() + 2, figures[4].size() + 2});
        text += "\n";
        text += "  pitch in  " + padded(figures[0], first, Align::Left) + "tpi   " +
                padded(figures[1], second, Align::Left) + "dp      " + figures[2] + "\n";
        text += "  pitch mm  " + padded(figures[3], first, Align::Left) + "tpmm  " +
                padded(figures[4], second, Align::Left) + "module  " + figures[5] + "\n";
        text += cutsDialText(chart, train, row.setting, f.pitchInches);
    }
    return text;
}

// The table's columns, in the order the text shows them.
enum ColumnId : std::size_t {
    kThread,
    kKind,
    kSetting,
    kTrain,
    kTarget,  // the thread's own pitch
    kPitch,
    kPitchUnit,
    kLead,
    kPpm,
    kLength,
    kMark,
    kDial,
    kDialInWords,  // the page's, in place of the short forms
    kIndex,
    kMount,  // with the geometry: where the studs stand
    kColumnCount
};
using LineCells = std::array<std::string, kColumnCount>;

// One line of the table: a train of a row, or a row without one.
struct TableLine {
    const ChartRow* row = nullptr;
    const RowTrain* train = nullptr;  // null: no train fits
    bool first = false;               // the row's first line
};

template <class Take>
void forEachTableLine(const Chart& chart, Take take) {
    for (const ChartRow& row : chart.rows) {
        if (row.trains.empty()) {
            take(TableLine{&row, nullptr, true});
            continue;
        }
        for (std::size_t i = 0; i < row.trains.size(); ++i)
            take(TableLine{&row, &row.trains[i], i == 0});
    }
}

// Where the studs stand: each stud's distance from the pivot at its banjo
// angle, the idler of a 2-wheel train first; a 6-wheel train turns the
// leadscrew the other way, so the tumbler is set to reverse.
std::string mountText(const Chart& chart, const RowTrain& rt) {
    if (!rt.placement || rt.placement->studs.empty()) return {};
    const Placement& p = *rt.placement;
    const int decimals = chart.request.geometryInches ? 3 : 1;
    std::string text = p.idler ? "idler " + numberWord(*p.idler) + ": " : "";
    for (std::size_t i = 0; i < p.studs.size(); ++i) {
        const Point s = p.studs[i];
        double angle = std::atan2(s.y, s.x) * 180 / std::numbers::pi;
        if (angle < 0) angle += 360;
        text += (i > 0 ? ", " : "") + fixedDecimal(std::sqrt(s.x * s.x + s.y * s.y), decimals) +
                " at " + fixedDecimal(angle, 1);
    }
    if (rt.train.teeth.size() == 6) text += ", reverse";
    return text;
}

// The dial's cells of a line with a train.
void addDial(LineCells& cells, const Chart& chart, const RowTrain& rt,
             const DialInstruction& instruction) {
    const ThreadDial& dial = *chart.request.dial;
    const auto setting = static_cast<std::size_t>(rt.train.setting);
    cells[kDial] = dialShort(instruction, dial);
    cells[kDialInWords] = dialWords(instruction, dial);
    cells[kIndex] = indexingShort(startIndexings(&dial, instruction, chart.lathe, setting,
                                                 rt.train.teeth, chart.request.starts));
}

std::optional<DialInstruction> dialOf(const Chart& chart, const TableLine& line) {
    if (!chart.request.dial || line.train == nullptr) return std::nullopt;
    const RowTrain& rt = *line.train;
    return trainDial(*chart.request.dial, chart.lathe, static_cast<std::size_t>(rt.train.setting),
                     rt.train.teeth);
}

// Every cell of a line but the thread's, which the layout fills.
LineCells cellsOf(const Chart& chart, const TableLine& line) {
    LineCells cells;
    const ChartThread& thread = chart.threads[line.row->thread];
    if (line.first) {
        cells[kKind] = kindWord(line.row->kind);
        cells[kTarget] = targetText(thread);
    }
    const RowTrain* rt = line.train;
    if (rt == nullptr) {
        cells[kTrain] = line.row->noneWithin
                            ? "no train within " + chart.request.toleranceText + " ppm"
                            : "no train fits";
        return cells;
    }
    cells[kSetting] = chart.lathe.settings[static_cast<std::size_t>(rt->train.setting)].text;
    cells[kTrain] = trainText(rt->train.teeth);
    cells[kPitch] = sixDigits(rt->pitchCut);
    cells[kPitchUnit] = measureUnit(thread.measure);
    cells[kLead] = sixDigits(rt->leadCut);
    // An exact train's figures from the chain are no error of its own.
    cells[kPpm] = errorFigureText(rt->train.ppm, rt->exact);
    if (!rt->exact) cells[kLength] = lengthErrorText(chart.request.length, rt->errorOverLength);
    if (rt->missesTolerance) cells[kMark] = "*";
    cells[kMount] = mountText(chart, *rt);
    if (const std::optional<DialInstruction> instruction = dialOf(chart, line))
        addDial(cells, chart, *rt, *instruction);
    return cells;
}

struct Column {
    std::string title;
    Align align;
    std::size_t gap = 2;    // blanks before it
    std::size_t width = 0;  // its title's and its cells' widest, then as laid out
};

// The table laid out, its lines measured once and formed again as they are
// written, so that no line's text is held beyond its writing.
struct Table {
    std::array<Column, kColumnCount> columns = {{{"thread", Align::Left},
                                                 {"kind", Align::Right},
                                                 {"setting", Align::Left},
                                                 {"train", Align::Left},
                                                 {"target", Align::Right},
                                                 {"pitch", Align::Right},
                                                 {"", Align::Left, 1},
                                                 {"lead", Align::Right},
                                                 {"ppm", Align::Right},
                                                 {"", Align::Right},
                                                 {"", Align::Left},
                                                 {"dial", Align::Left},
                                                 {"dial", Align::Left},
                                                 {"next start", Align::Left},
                                                 {"mount", Align::Left}}};
    std::vector<ColumnId> shown;
    std::vector<DialInstruction> dialShown;  // each instruction shown once, for the legend
    bool indexShown = false;                 // the next-start column, when it fits
    std::size_t longestDesignation = 0;      // a row's longest one
    std::size_t longestDesignations = 0;     // a row's all on one line
    Column& operator[](ColumnId id) { return columns[id]; }
    const Column& operator[](ColumnId id) const { return columns[id]; }
};

// Each column's width over every line, the designations' and the dial
// instructions shown.
void measure(const Chart& chart, Table& t) {
    t[kLength].title = lengthErrorUnit(chart.request.length);
    for (Column& c : t.columns) c.width = c.title.size();
    t.longestDesignation = std::max(kMinThreadWidth, t[kThread].title.size());
    t.longestDesignations = t.longestDesignation;
    forEachTableLine(chart, [&](const TableLine& line) {
        const LineCells cells = cellsOf(chart, line);
        for (std::size_t c = 0; c < kColumnCount; ++c)
            t.columns[c].width = std::max(t.columns[c].width, cells[c].size());
        if (line.first) {
            const std::vector<std::string>& d = chart.threads[line.row->thread].designations;
            for (const std::string& one : d)
                t.longestDesignation = std::max(t.longestDesignation, one.size());
            t.longestDesignations = std::max(t.longestDesignations, designationsText(d).size());
        }
        if (const std::optional<DialInstruction> instruction = dialOf(chart, line)) {
            if (std::find(t.dialShown.begin(), t.dialShown.end(), *instruction) ==
                t.dialShown.end())
                t.dialShown.push_back(*instruction);
        }
    });
}

// The columns shown and their widths; the thread column's width what is left.
void layOut(const Chart& chart, std::size_t width, Table& t) {
    std::vector<ColumnId>& shown = t.shown;
    shown = {kThread};
    if (chart.request.kinds.size() > 1) shown.push_back(kKind);
    if (chart.lathe.gearbox) shown.push_back(kSetting);
    shown.push_back(kTrain);
    shown.push_back(kTarget);
    shown.push_back(kPitch);
    shown.push_back(kPitchUnit);
    if (chart.request.starts > 1) shown.push_back(kLead);  // in the pitch's unit
    shown.push_back(kPpm);
    shown.push_back(kLength);
    if (chart.request.tolerancePpm) shown.push_back(kMark);
    if (chart.request.rules.geometry) shown.push_back(kMount);
    if (chart.request.dial) shown.push_back(kDial);
    if (chart.request.dial && chart.request.starts > 1) shown.push_back(kIndex);
    // The ways to the next start give way where the figures and the dial
    // would not fit the line without them; --cuts gives them in full.
    auto figuresWidth = [&] {
        std::size_t w = 0;
        for (std::size_t i = 1; i < shown.size(); ++i) w += 1 + t[shown[i]].width;
        return w;
    };
    if (shown.back() == kIndex && figuresWidth() > width) shown.pop_back();
    t.indexShown = shown.back() == kIndex;

    // Every column but the thread takes what its cells need; the thread
    // column gets the rest of the line, and its designations are cut to fit.
    // Columns close up to one blank when the line would not fit otherwise.
    std::size_t others = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) others += t[shown[i]].gap + t[shown[i]].width;
    if (others + kMinThreadWidth > width) {
        for (std::size_t i = 1; i < shown.size(); ++i) {
            others -= t[shown[i]].gap - 1;
            t[shown[i]].gap = 1;
        }
    }
    // The thread column is as wide as its longest designation at least,
    // and as all of a row's designations on one line at most.
    const std::size_t room = width > others ? width - others : 0;
    t[kThread].width = std::max(t.longestDesignation, std::min(t.longestDesignations, room));
}

// The table measured and laid out within `width`.
Table tableOf(const Chart& chart, std::size_t width) {
    Table t;
    measure(chart, t);
    layOut(chart, width, t);
    return t;
}

std::size_t lineWidth(const Table& t, const std::vector<ColumnId>& shown) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        w += (i > 0 ? t[shown[i]].gap : 0) + t[shown[i]].width;
    return w;
}

// The text columns at a line's end, whose cells may take more than one line.
bool wraps(ColumnId c) {
    return c == kMount || c == kDial || c == kIndex;
}

// The widest of the wrapping columns at the line's end loses a place at a
// time until the line fits, or none is left that can lose one.
void narrowWrapping(Table& t, const std::vector<ColumnId>& shown, std::size_t width) {
    while (lineWidth(t, shown) > width) {
        Column* widest = nullptr;
        for (auto c = shown.rbegin(); c != shown.rend() && wraps(*c); ++c) {
            if (widest == nullptr || t[*c].width > widest->width) widest = &t[*c];
        }
        if (widest == nullptr || widest->width <= 1) return;
        --widest->width;
    }
}

// A cell in pieces of at most `width`: broken after a comma or a colon
// where one lies within it, else at a blank, else within a word. The blank
// after a break is dropped.
std::vector<std::string> piecesWithin(std::string cell, std::size_t width) {
    std::vector<std::string> pieces;
    while (cell.size() > width) {
        auto lastWithin = [&](auto isBreak) {
            for (std::size_t at = width; at > 0; --at) {
                if (isBreak(at)) return at;
            }
            return std::size_t{0};
        };
        std::size_t at =
            lastWithin([&](std::size_t i) { return cell[i - 1] == ',' || cell[i - 1] == ':'; });
        if (at == 0) at = lastWithin([&](std::size_t i) { return cell[i] == ' '; });
        if (at == 0) at = width;
        pieces.push_back(trimmedRight(cell.substr(0, at)));
        cell.erase(0, at);
        if (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
    }
    pieces.push_back(cell);
    return pieces;
}

void writeTable(const Chart& chart, std::size_t width, Table t, ChartWriter& out) {
    std::vector<ColumnId> shown = t.shown;
    // When the figures leave the thread column too little room, each row's
    // designations take a line of their own above its trains, indented below.
    const bool ownLine = lineWidth(t, shown) > width;
    bool kindsByNumber = false;
    std::string indent;
    if (ownLine) {
        // The target goes on the designations' line too: one per thread.
        shown.erase(shown.begin());
        shown.erase(std::find(shown.begin(), shown.end(), kTarget));
        t[shown.front()].gap = 0;
        // Still too wide: the kinds by their number of wheels, narrower than their title.
        kindsByNumber = lineWidth(t, shown) > width &&
                        std::find(shown.begin(), shown.end(), kKind) != shown.end();
        if (kindsByNumber) t[kKind].width = t[kKind].title.size();
        // Still too wide: the dial and mount texts wrap onto lines below.
        narrowWrapping(t, shown, width);
        indent.assign(lineWidth(t, shown) + 2 <= width ? 2 : 0, ' ');
    }

    auto line = [&](auto cellOf) {
        std::vector<std::vector<std::string>> pieces;
        std::size_t lines = 1;
        for (ColumnId c : shown) {
            std::string cell = cellOf(c);
            pieces.push_back(wraps(c) ? piecesWithin(std::move(cell), t[c].width)
                                      : std::vector<std::string>{std::move(cell)});
            lines = std::max(lines, pieces.back().size());
        }
        for (std::size_t n = 0; n < lines; ++n) {
            std::string text = indent;
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const Column& c = t[shown[i]];
                if (i > 0) text.append(c.gap, ' ');
                text += padded(n < pieces[i].size() ? pieces[i][n] : "", c.width, c.align);
            }
            out.put(trimmedRight(text) + "\n");
        }
    };
    if (ownLine) out.put(t[kThread].title + " (target)\n");
    line([&](ColumnId c) { return t[c].title; });
    const std::vector<std::string>* named = nullptr;  // one line for all kinds of a thread
    forEachTableLine(chart, [&](const TableLine& tl) {
        LineCells cells = cellsOf(chart, tl);
        if (kindsByNumber && !cells[kKind].empty()) cells[kKind].resize(1);
        const ChartThread& thread = chart.threads[tl.row->thread];
        const std::vector<std::string>* d = tl.first ? &thread.designations : nullptr;
        if (ownLine) {
            if (d != nullptr && d != named) {
                named = d;
                std::vector<std::string> items = *d;
                items.push_back("(" + cells[kTarget] + " " +
                                std::string(measureUnit(thread.measure)) + ")");
                for (const std::string& l : designationLines(items, width)) out.put(l + "\n");
            }
            line([&](ColumnId c) { return cells[c]; });
            return;
        }
        // The designations wrap within their column, the first line beside
        // the row's train and the rest on lines of their own below it.
        const std::vector<std::string> names =
            d != nullptr ? designationLines(*d, t[kThread].width) : std::vector<std::string>{""};
        line([&](ColumnId c) { return c == kThread ? names.front() : cells[c]; });
        for (std::size_t n = 1; n < names.size(); ++n)
            out.put(trimmedRight(indent + names[n]) + "\n");
    });
}

// What the table's figures, marks and short forms stand for, below it.
std::vector<LegendEntry> legendOf(const Chart& chart, const Table& table) {
    std::vector<LegendEntry> entries = {
        {"target:", "the thread's own pitch"},
        {"ppm:",
         "(pitch cut - target) / pitch cut, in millionths: + the train cuts coarser "
         "than the target, - finer"},
        {lengthErrorUnit(chart.request.length) + ":",
         "that error over " + chart.request.length.text + " of thread, in " +
             (chart.request.length.inches ? "thousandths of an inch" : "micrometres")},
    };
    const bool exact = std::any_of(chart.rows.begin(), chart.rows.end(), [](const ChartRow& r) {
        return std::any_of(r.trains.begin(), r.trains.end(),
                           [](const RowTrain& t) { return t.exact; });
    });
    if (exact) {
        entries.push_back({"exact:",
                           "the train cuts the target exactly, worked in whole fractions "
                           "from its teeth and the leadscrew as given"});
    }
    if (chart.request.kinds.size() > 1) {
        entries.push_back({"kind:",
                           "the wheels of the train: 2 (a driver, an idler and a driven "
                           "wheel), 4 (one compound stud) or 6 (two)"});
    }
    const bool marked = std::any_of(chart.rows.begin(), chart.rows.end(), [](const ChartRow& r) {
        return std::any_of(r.trains.begin(), r.trains.end(),
                           [](const RowTrain& t) { return t.missesTolerance; });
    });
    if (marked) {
        entries.push_back({"*:", "the error is more than the tolerance of " +
                                     chart.request.toleranceText + " ppm either way"});
    }
    if (chart.request.rules.geometry) {
        entries.push_back(
            {"mount:", std::string("each stud's distance from the leadscrew axis (the banjo's "
                                   "pivot) in ") +
                           (chart.request.geometryInches ? "inches" : "mm") +
                           " at its banjo angle in degrees, counter-clockwise from +x seen from "
                           "the wheels' side; reverse: a 6-wheel train turns the leadscrew the "
                           "other way, so set the tumbler to reverse"});
    }
    if (!chart.request.dial) return entries;
    const std::vector<std::string> dial = dialLegend(table.dialShown, *chart.request.dial);
    if (!dial.empty()) entries.push_back({"dial:", {}, dial});
    if (table.indexShown) entries.push_back({"next start:", indexingLegend()});
    return entries;
}

std::string legendText(const Chart& chart, const Table& t, std::size_t width) {
    std::string text;
    for (const LegendEntry& e : legendOf(chart, t)) {
        text += wrapped(e.label, e.items.empty() ? wordsOf(e.text) : e.items, width);
    }
    return text;
}

// A setting's angle kept with its "at" by a no-break space (U+00A0).
std::string keptWhole(const std::string& cell) {
    std::string out;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const bool angle = cell[i] == ' ' && i >= 2 && cell.compare(i - 2, 2, "at") == 0;
        out += angle ? std::string("\xc2\xa0") : std::string(1, cell[i]);
    }
    return out;
}

}  // namespace

std::string chartHeader(const Chart& chart, std::size_t width, ReaderBytes reader) {
    return headerText(chart, width, reader);
}

std::string chartCuts(const Chart& chart) {
    return cutsText(chart);
}

struct ChartTable::Layout {
    Table table;
    std::vector<TableColumn> columns;
};

ChartTable::ChartTable(const Chart& chart)
    : chart_(chart),
      layout_(std::make_unique<Layout>(Layout{tableOf(chart, chartWidth(chart)), {}})) {
    const Table& t = layout_->table;
    for (ColumnId c : t.shown) {
        // The page gives the dial in words, which it may break across lines.
        const bool words = c == kDial;
        const Column& column = t[words ? kDialInWords : c];
        layout_->columns.push_back(
            {column.title, column.align == Align::Right, words || c == kIndex || c == kMount});
    }
}

ChartTable::~ChartTable() = default;

const std::vector<TableColumn>& ChartTable::columns() const {
    return layout_->columns;
}

std::vector<LegendEntry> ChartTable::legend() const {
    return legendOf(chart_, layout_->table);
}

void ChartTable::forEachLine(const std::function<void(const ChartTableLine&)>& take) const {
    const Table& t = layout_->table;
    ChartTableLine out;
    forEachTableLine(chart_, [&](const TableLine& line) {
        LineCells cells = cellsOf(chart_, line);
        // The page breaks the designations where the text does, a line each.
        if (line.first) {
            for (const std::string& l :
                 designationLines(chart_.threads[line.row->thread].designations, t[kThread].width))
                cells[kThread] += (cells[kThread].empty() ? "" : "\n") + l;
        }
        // The page may break a setting before its "at", not after.
        cells[kMount] = keptWhole(cells[kMount]);
        out.cells.clear();
        for (ColumnId c : t.shown)
            out.cells.push_back(std::move(cells[c == kDial ? kDialInWords : c]));
        out.train = line.train;
        out.firstOfRow = line.first;
        take(out);
    });
}

void writeTextChart(const Chart& chart, const ChartOutput& output) {
    const std::size_t width = chartWidth(chart);
    ChartWriter out(output);
    out.put(headerText(chart, width, chart.request.terminalBytes));
    out.put(cutsText(chart));
    if (!chart.rows.empty()) {
        const Table t = tableOf(chart, width);
        out.put("\n");
        writeTable(chart, width, t, out);
        out.put("\n" + legendText(chart, t, width));
    }
    out.finish();
}

std::string textChart(const Chart& chart) {
    return writtenWhole([&](const ChartOutput& out) { writeTextChart(chart, out); });
}

}  // namespace wheelfit::chart

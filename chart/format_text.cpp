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
#include "core/failure.h"

namespace wheelfit::chart {
namespace {

constexpr std::size_t kNarrowWidth = 80;
constexpr std::size_t kWideWidth = 100;  // with 6-wheel trains
constexpr std::size_t kMinThreadWidth = 9;
constexpr std::size_t kCutsColumn = 12;  // a figure of the --cuts block and its blanks

enum class Align { Left, Right };

struct Column {
    std::string title;
    Align align;
    std::vector<std::string> cells;  // one per line of the table
    std::size_t gap = 2;             // blanks before it
    std::size_t width = 0;
};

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
    std::string text = "Change-wheel chart";
    if (!chart.request.latheName.empty()) {
        text += " for " + visibleText(chart.request.latheName, reader);
    }
    text += ", " + kindsText(chart.request.kinds) + "\n";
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

struct Table {
    Column thread{"thread", Align::Left, {}};
    Column kind{"kind", Align::Right, {}};
    Column setting{"setting", Align::Left, {}};
    Column train{"train", Align::Left, {}};
    Column target{"target", Align::Right, {}};  // the thread's own pitch
    std::vector<std::string> targetUnit;        // per line, its unit
    Column pitch{"pitch", Align::Right, {}};
    Column pitchUnit{"", Align::Left, {}, 1};
    Column lead{"lead", Align::Right, {}};
    Column ppm{"ppm", Align::Right, {}};
    Column length{"", Align::Right, {}};
    Column mark{"", Align::Left, {}};
    Column dial{"dial", Align::Left, {}};
    Column dialInWords{"dial", Align::Left, {}};  // the page's, in place of the short forms
    Column index{"next start", Align::Left, {}};
    Column mount{"mount", Align::Left, {}};  // with the geometry: where the studs stand
    std::vector<DialInstruction> dialShown;  // for the legend
    bool indexShown = false;                 // the next-start column, when it fits
    std::vector<const std::vector<std::string>*> designations;  // per line; null on sub-rows
    std::vector<const RowTrain*> trains;                        // per line; null: no train fits
};

void addDial(Table& t, const Chart& chart, const RowTrain& rt) {
    if (!chart.request.dial) {
        for (Column* c : {&t.dial, &t.dialInWords, &t.index}) c->cells.emplace_back();
        return;
    }
    const ThreadDial& dial = *chart.request.dial;
    const auto setting = static_cast<std::size_t>(rt.train.setting);
    const DialInstruction instruction = trainDial(dial, chart.lathe, setting, rt.train.teeth);
    t.dialShown.push_back(instruction);
    t.dial.cells.push_back(dialShort(instruction, dial));
    t.dialInWords.cells.push_back(dialWords(instruction, dial));
    t.index.cells.push_back(indexingShort(startIndexings(&dial, instruction, chart.lathe, setting,
                                                         rt.train.teeth, chart.request.starts)));
}

// Where the studs stand: each stud's distance from the pivot at its banjo
// angle, the idler of a 2-wheel train first; a 6-wheel train turns the
// leadscrew the other way, so the tumbler is set to reverse.
std::string mountText(const Chart& chart, const RowTrain& rt) {
    if (!rt.placement || rt.placement->studs.empty()) return {};
    const Placement& p = *rt.placement;
    const int decimals = chart.request.geometryInches ? 3 : 1;
    auto figure = [](double v, int d) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.*f", d, v);
        return std::string(buf);
    };
    std::string text = p.idler ? "idler " + numberWord(*p.idler) + ": " : "";
    for (std::size_t i = 0; i < p.studs.size(); ++i) {
        const Point s = p.studs[i];
        double angle = std::atan2(s.y, s.x) * 180 / std::numbers::pi;
        if (angle < 0) angle += 360;
        text += (i > 0 ? ", " : "") + figure(std::sqrt(s.x * s.x + s.y * s.y), decimals) + " at " +
                figure(angle, 1);
    }
    if (rt.train.teeth.size() == 6) text += ", reverse";
    return text;
}

void addLine(Table& t, const Chart& chart, const ChartRow& row, const RowTrain* rt, bool first) {
    const ChartThread& thread = chart.threads[row.thread];
    t.designations.push_back(first ? &thread.designations : nullptr);
    t.trains.push_back(rt);
    t.thread.cells.emplace_back();
    t.kind.cells.push_back(first ? std::string(kindWord(row.kind)) : "");
    t.target.cells.push_back(first ? targetText(thread) : "");
    t.targetUnit.emplace_back(measureUnit(thread.measure));
    if (rt == nullptr) {
        t.setting.cells.emplace_back();
        t.train.cells.emplace_back(row.noneWithin
                                       ? "no train within " + chart.request.toleranceText + " ppm"
                                       : "no train fits");
        for (Column* c : {&t.pitch, &t.pitchUnit, &t.lead, &t.ppm, &t.length, &t.mark, &t.dial,
                          &t.dialInWords, &t.index, &t.mount}) {
            c->cells.emplace_back();
        }
        return;
    }
    t.setting.cells.push_back(
        chart.lathe.settings[static_cast<std::size_t>(rt->train.setting)].text);
    t.train.cells.push_back(trainText(rt->train.teeth));
    const std::string unit(measureUnit(thread.measure));
    t.pitch.cells.push_back(sixDigits(rt->pitchCut));
    t.pitchUnit.cells.push_back(unit);
    t.lead.cells.push_back(sixDigits(rt->leadCut));
    // An exact train's figures from the chain are no error of its own.
    t.ppm.cells.push_back(rt->exact ? "exact" : ppmText(rt->train.ppm));
    t.length.cells.push_back(
        rt->exact ? "" : lengthErrorText(chart.request.length, rt->errorOverLength));
    t.mark.cells.push_back(rt->missesTolerance ? "*" : "");
    t.mount.cells.push_back(mountText(chart, *rt));
    addDial(t, chart, *rt);
}

Table tableOf(const Chart& chart) {
    Table t;
    t.length.title = lengthErrorUnit(chart.request.length);
    for (const ChartRow& row : chart.rows) {
        if (row.trains.empty()) {
            addLine(t, chart, row, nullptr, true);
            continue;
        }
        for (std::size_t i = 0; i < row.trains.size(); ++i) {
            addLine(t, chart, row, &row.trains[i], i == 0);
        }
    }
    return t;
}

std::size_t widthOf(const Column& c) {
    std::size_t w = c.title.size();
    for (const std::string& s : c.cells) w = std::max(w, s.size());
    return w;
}

// The columns shown and their widths; the thread cells cut to fit.
std::vector<Column*> layOut(const Chart& chart, std::size_t width, Table& t) {
    std::vector<Column*> shown = {&t.thread};
    if (chart.request.kinds.size() > 1) shown.push_back(&t.kind);
    if (chart.lathe.gearbox) shown.push_back(&t.setting);
    shown.push_back(&t.train);
    shown.push_back(&t.target);
    shown.push_back(&t.pitch);
    shown.push_back(&t.pitchUnit);
    if (chart.request.starts > 1) shown.push_back(&t.lead);  // in the pitch's unit
    shown.push_back(&t.ppm);
    shown.push_back(&t.length);
    if (chart.request.tolerancePpm) shown.push_back(&t.mark);
    if (chart.request.rules.geometry) shown.push_back(&t.mount);
    if (chart.request.dial) shown.push_back(&t.dial);
    if (chart.request.dial && chart.request.starts > 1) shown.push_back(&t.index);
    // The ways to the next start give way where the figures and the dial
    // would not fit the line without them; --cuts gives them in full.
    auto figuresWidth = [&shown] {
        std::size_t w = 0;
        for (std::size_t i = 1; i < shown.size(); ++i) w += 1 + widthOf(*shown[i]);
        return w;
    };
    if (shown.back() == &t.index && figuresWidth() > width) shown.pop_back();
    t.indexShown = shown.back() == &t.index;

    // Every column but the thread takes what its cells need; the thread
    // column gets the rest of the line, and its designations are cut to fit.
    // Columns close up to one blank when the line would not fit otherwise.
    std::size_t others = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        shown[i]->width = widthOf(*shown[i]);
        others += shown[i]->gap + shown[i]->width;
    }
    if (others + kMinThreadWidth > width) {
        for (std::size_t i = 1; i < shown.size(); ++i) {
            others -= shown[i]->gap - 1;
            shown[i]->gap = 1;
        }
    }
    // The thread column is as wide as its longest designation at least,
    // and as all of a row's designations on one line at most.
    std::size_t longestOne = std::max(kMinThreadWidth, t.thread.title.size());
    std::size_t longestAll = longestOne;
    for (const auto* d : t.designations) {
        if (d == nullptr) continue;
        for (const std::string& one : *d) longestOne = std::max(longestOne, one.size());
        longestAll = std::max(longestAll, designationsText(*d).size());
    }
    const std::size_t room = width > others ? width - others : 0;
    t.thread.width = std::max(longestOne, std::min(longestAll, room));
    for (std::size_t i = 0; i < t.designations.size(); ++i) {
        if (t.designations[i] != nullptr) {
            t.thread.cells[i] = designationsText(*t.designations[i]);
        }
    }
    return shown;
}

std::size_t lineWidth(const std::vector<Column*>& shown) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        w += (i > 0 ? shown[i]->gap : 0) + shown[i]->width;
    return w;
}

std::string tableText(const Chart& chart, std::size_t width) {
    Table t = tableOf(chart);
    std::vector<Column*> shown = layOut(chart, width, t);
    // When the figures leave the thread column too little room, each row's
    // designations take a line of their own above its trains, indented below.
    const bool ownLine = lineWidth(shown) > width;
    std::string indent;
    if (ownLine) {
        // The target goes on the designations' line too: one per thread.
        shown.erase(shown.begin());
        shown.erase(std::find(shown.begin(), shown.end(), &t.target));
        shown.front()->gap = 0;
        // Still too wide: the kinds by their number of wheels.
        if (lineWidth(shown) > width &&
            std::find(shown.begin(), shown.end(), &t.kind) != shown.end()) {
            for (std::string& cell : t.kind.cells) {
                if (!cell.empty()) cell = cell.substr(0, 1);
            }
            t.kind.width = widthOf(t.kind);
        }
        indent.assign(lineWidth(shown) + 2 <= width ? 2 : 0, ' ');
    }

    auto line = [&](auto cellOf) {
        std::string text = indent;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            if (i > 0) text += std::string(shown[i]->gap, ' ');
            text += padded(cellOf(*shown[i]), shown[i]->width, shown[i]->align);
        }
        return trimmedRight(text) + "\n";
    };
    std::string text = ownLine ? t.thread.title + " (target)\n" : "";
    text += line([](const Column& c) { return c.title; });
    const std::vector<std::string>* named = nullptr;  // one line for all kinds of a thread
    for (std::size_t i = 0; i < t.designations.size(); ++i) {
        const std::vector<std::string>* d = t.designations[i];
        if (ownLine) {
            if (d != nullptr && d != named) {
                named = d;
                std::vector<std::string> items = *d;
                items.push_back("(" + t.target.cells[i] + " " + t.targetUnit[i] + ")");
                for (const std::string& l : designationLines(items, width)) text += l + "\n";
            }
            text += line([i](const Column& c) { return c.cells[i]; });
            continue;
        }
        // The designations wrap within their column, the first line beside
        // the row's train and the rest on lines of their own below it.
        const std::vector<std::string> names =
            d != nullptr ? designationLines(*d, t.thread.width) : std::vector<std::string>{""};
        text += line([&](const Column& c) { return &c == &t.thread ? names.front() : c.cells[i]; });
        for (std::size_t n = 1; n < names.size(); ++n)
            text += trimmedRight(indent + names[n]) + "\n";
    }
    return text;
}

// What the table's figures, marks and short forms stand for, below it.
std::vector<LegendEntry> legendOf(const Chart& chart, std::size_t width) {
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
    Table t = tableOf(chart);
    layOut(chart, width, t);
    const std::vector<std::string> dial = dialLegend(t.dialShown, *chart.request.dial);
    if (!dial.empty()) entries.push_back({"dial:", {}, dial});
    if (t.indexShown) entries.push_back({"next start:", indexingLegend()});
    return entries;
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

std::string legendText(const Chart& chart, std::size_t width) {
    std::string text;
    for (const LegendEntry& e : legendOf(chart, width)) {
        text += wrapped(e.label, e.items.empty() ? wordsOf(e.text) : e.items, width);
    }
    return text;
}

}  // namespace

std::string chartHeader(const Chart& chart, std::size_t width, ReaderBytes reader) {
    return headerText(chart, width, reader);
}

std::string chartCuts(const Chart& chart) {
    return cutsText(chart);
}

std::vector<LegendEntry> chartLegend(const Chart& chart) {
    return legendOf(chart, chartWidth(chart));
}

ChartTable chartTable(const Chart& chart) {
    Table t = tableOf(chart);
    ChartTable table;
    const std::vector<Column*> shown = layOut(chart, chartWidth(chart), t);
    // The page breaks the designations where the text does, a line each.
    for (std::size_t i = 0; i < t.designations.size(); ++i) {
        if (t.designations[i] == nullptr) continue;
        std::string cell;
        for (const std::string& l : designationLines(*t.designations[i], t.thread.width))
            cell += (cell.empty() ? "" : "\n") + l;
        t.thread.cells[i] = cell;
    }
    for (const Column* c : shown) {
        const bool words = c == &t.dial;
        const Column& column = words ? t.dialInWords : *c;
        table.columns.push_back({column.title, column.align == Align::Right, column.cells,
                                 words || c == &t.index || c == &t.mount});
    }
    table.trains = t.trains;
    for (const auto* d : t.designations) table.firstOfRow.push_back(d != nullptr);
    return table;
}

std::string textChart(const Chart& chart) {
    const std::size_t width = chartWidth(chart);
    std::string text = headerText(chart, width, chart.request.terminalBytes);
    text += cutsText(chart);
    if (!chart.rows.empty()) {
        text += "\n" + tableText(chart, width) + "\n" + legendText(chart, width);
    }
    return text;
}

}  // namespace wheelfit::chart

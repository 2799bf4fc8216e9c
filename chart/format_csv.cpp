#include <array>
#include <cstdio>

#include "chart/dial_text.h"
#include "chart/formats.h"
#include "chart/number_words.h"

namespace wheelfit::chart {
namespace {

constexpr const char* kLineEnd = "\r\n";

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its
// quotes doubled.
std::string field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

std::string printed(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

std::string nine(float value) {
    return printed("%.9g", static_cast<double>(value));
}

struct Record {
    std::string thread, kind, alternative, setting, starts, drivers, driven, pitchIn, ppm,
        lengthError, inTolerance, pitchMm, tpi, tpmm, dp, module, dialGear, dialK, dialMarks;
};

std::string line(const Record& r) {
    const std::array<const std::string*, 19> fields = {
        &r.thread,  &r.kind,   &r.alternative, &r.setting,     &r.starts,   &r.drivers, &r.driven,
        &r.pitchIn, &r.ppm,    &r.lengthError, &r.inTolerance, &r.pitchMm,  &r.tpi,     &r.tpmm,
        &r.dp,      &r.module, &r.dialGear,    &r.dialK,       &r.dialMarks};
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) text += ',';
        text += field(*fields[i]);
    }
    return text + kLineEnd;
}

// Tooth counts of one side of the train, in mesh order: A C E or B D F.
std::string side(const std::vector<float>& teeth, std::size_t first) {
    std::string text;
    for (std::size_t i = first; i < teeth.size(); i += 2) {
        text += (text.empty() ? "" : " ") + numberWord(teeth[i]);
    }
    return text;
}

void fillFigures(Record& r, const CutsFigures& f) {
    r.pitchIn = nine(f.pitchInches);
    r.pitchMm = nine(f.pitchMm);
    r.tpi = nine(f.threadsPerInch);
    r.tpmm = nine(f.threadsPerMm);
    r.dp = nine(f.diametralPitch);
    r.module = nine(f.module);
}

// The dial wheel, the mark step (or "anywhere", "closed") and the marks used.
void fillDial(Record& r, const Chart& chart, std::size_t setting, const std::vector<float>& teeth) {
    if (!chart.request.dial) return;
    const ThreadDial& dial = *chart.request.dial;
    const DialInstruction instruction = trainDial(dial, chart.lathe, setting, teeth);
    switch (instruction.call) {
        case DialCall::Anywhere:
            r.dialK = "anywhere";
            return;
        case DialCall::Closed:
            r.dialK = "closed";
            return;
        case DialCall::Marks:
            break;
    }
    r.dialGear = std::to_string(instruction.gear);
    r.dialK = std::to_string(instruction.step);
    for (int mark : marksUsed(instruction, dial.marks)) {
        r.dialMarks += (r.dialMarks.empty() ? "" : " ") + std::to_string(mark);
    }
}

std::string threadField(const ChartThread& thread) {
    std::string text;
    for (const std::string& d : thread.designations) text += (text.empty() ? "" : " ") + d;
    return text;
}

std::string cutsLines(const Chart& chart) {
    std::string text;
    for (const CutsRow& row : chart.cuts) {
        const CutsTrain& train = chart.request.cuts[row.train];
        Record r;
        r.thread = "cuts";
        r.kind = std::to_string(train.teeth.size());
        r.setting = chart.lathe.settings[row.setting].text;
        r.drivers = side(train.teeth, 0);
        r.driven = side(train.teeth, 1);
        if (row.figures) fillFigures(r, *row.figures);
        fillDial(r, chart, row.setting, train.teeth);
        text += line(r);
    }
    return text;
}

std::string rowLines(const Chart& chart, const ChartRow& row) {
    Record base;
    base.thread = threadField(chart.threads[row.thread]);
    base.kind = std::to_string(static_cast<int>(row.kind));
    base.starts = std::to_string(chart.request.starts);
    if (row.trains.empty()) return line(base);
    std::string text;
    for (std::size_t i = 0; i < row.trains.size(); ++i) {
        const RowTrain& rt = row.trains[i];
        Record r = base;
        r.alternative = std::to_string(i + 1);
        r.setting = chart.lathe.settings[static_cast<std::size_t>(rt.train.setting)].text;
        r.drivers = side(rt.train.teeth, 0);
        r.driven = side(rt.train.teeth, 1);
        fillFigures(r, rt.figures);
        r.ppm = printed("%.17g", rt.train.ppm);
        r.lengthError = printed("%.17g", rt.errorOverLength);
        if (chart.request.tolerancePpm) r.inTolerance = rt.missesTolerance ? "no" : "yes";
        fillDial(r, chart, static_cast<std::size_t>(rt.train.setting), rt.train.teeth);
        text += line(r);
    }
    return text;
}

}  // namespace

std::string csvChart(const Chart& chart) {
    Record head{"thread",       "kind",      "alternative", "setting",   "starts",
                "drivers",      "driven",    "pitch_in",    "error_ppm", "",
                "in_tolerance", "pitch_mm",  "tpi",         "tpmm",      "dp",
                "module",       "dial_gear", "dial_k",      "dial_marks"};
    head.lengthError = chart.request.length.inches ? "error_thou_over_" + chart.request.length.text
                                                   : "error_um_over_" + chart.request.length.text;
    std::string text = line(head);
    text += cutsLines(chart);
    for (const ChartRow& row : chart.rows) text += rowLines(chart, row);
    return text;
}

}  // namespace wheelfit::chart

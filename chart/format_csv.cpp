/*
 * Turns a chart into CSV text: the heading record, the records of the cuts rows, then the records
 * of a chart row each time one is asked for. A record is an array of strings as wide as the column
 * list, filled by Field index and joined by line(). A field nobody sets stays empty, so the
 * columns keep their places whichever kind of row is written. The caller puts csvHead first and
 * then csvRowLines for the rows in turn.
 */
#include <array>
#include <string_view>

#include "chart/dial_text.h"
#include "chart/formats.h"
#include "chart/number_words.h"
#include "core/decimal.h"

namespace wheelfit::chart {

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its
// quotes doubled.
std::string csvField(const std::string& text) {
    // Spaces alone do not call for quotes, so lists such as the tooth counts go out bare.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // The field 3/8" becomes "3/8""": an opening quote, the text with its own quote written twice,
    // and the closing quote.
    for (char c : text) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + "\"";
}

namespace {

// The line break RFC 4180 names; a plain newline would not follow it.
constexpr const char* kLineEnd = "\r\n";

// The columns in their one order: a spreadsheet may pick them by place.
// New columns go at the end.
constexpr std::array<std::string_view, 25> kColumns = {"thread",       "kind",
                                                       "alternative",  "setting",
                                                       "starts",       "drivers",
                                                       "driven",       "pitch_in",
                                                       "error_ppm",    "error_over_length",
                                                       "length",       "length_unit",
                                                       "in_tolerance", "pitch_mm",
                                                       "tpi",          "tpmm",
                                                       "dp",           "module",
                                                       "dial_gear",    "dial_k",
                                                       "dial_marks",   "target_pitch_in",
                                                       "lead_in",      "lead_mm",
                                                       "exact"};

// Indexes into Record, in the same order as kColumns. The compiler does not compare the two lists,
// so a new column needs its name and its enumerator added at the same place, or values land under
// the wrong heading.
enum Field : std::size_t {
    kThread,
    kKind,
    kAlternative,
    kSetting,
    kStarts,
    kDrivers,
    kDriven,
    kPitchIn,
    kErrorPpm,
    kErrorOverLength,
    kLength,
    kLengthUnit,
    kInTolerance,
    kPitchMm,
    kTpi,
    kTpmm,
    kDp,
    kModule,
    kDialGear,
    kDialK,
    kDialMarks,
    kTargetPitchIn,
    kLeadIn,
    kLeadMm,
    kExact,
};

using Record = std::array<std::string, kColumns.size()>;

// Empty fields are written too, so a record has 24 separating commas for its 25 columns.
std::string line(const Record& r) {
    std::string text;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (i > 0) text += ',';
        text += csvField(r[i]);
    }
    return text + kLineEnd;
}

// Tooth counts of one side of the train, in mesh order: A C E or B D F.
std::string side(const std::vector<float>& teeth, std::size_t first) {
    // Drivers and driven wheels alternate in the list, hence the step of 2. For teeth 40, 60, 30,
    // 70, first = 0 takes 40 and 30, and first = 1 takes 60 and 70.
    std::string text;
    for (std::size_t i = first; i < teeth.size(); i += 2) {
        text += (text.empty() ? "" : " ") + numberWord(teeth[i]);
    }
    return text;
}

// For a chart row these are the figures of the pitch; rowLines writes those of the lead to lead_in
// and lead_mm itself.
void fillFigures(Record& r, const CutsFigures& f) {
    r[kPitchIn] = shortestDecimal(f.pitchInches);
    r[kPitchMm] = shortestDecimal(f.pitchMm);
    r[kTpi] = shortestDecimal(f.threadsPerInch);
    r[kTpmm] = shortestDecimal(f.threadsPerMm);
    r[kDp] = shortestDecimal(f.diametralPitch);
    r[kModule] = shortestDecimal(f.module);
}

// The dial wheel, the mark step (or "anywhere", "closed") and the marks used.
void fillDial(Record& r, const Chart& chart, std::size_t setting, const std::vector<float>& teeth) {
    // Without a dial in the request the three dial fields stay empty.
    if (!chart.request.dial) return;
    const ThreadDial& dial = *chart.request.dial;
    const DialInstruction instruction = trainDial(dial, chart.lathe, setting, teeth);
    // The two early returns leave dial_gear and dial_marks empty, so dial_k holds either a word or
    // a number.
    switch (instruction.call) {
        case DialCall::Anywhere:
            r[kDialK] = "anywhere";
            return;
        case DialCall::Closed:
            r[kDialK] = "closed";
            return;
        case DialCall::Marks:
            break;
    }
    r[kDialGear] = std::to_string(instruction.gear);
    r[kDialK] = std::to_string(instruction.step);
    // Appends, so the field must be empty on entry. It is, since each train starts from a fresh
    // record or a copy of the row's base.
    for (int mark : marksUsed(instruction, dial.marks)) {
        r[kDialMarks] += (r[kDialMarks].empty() ? "" : " ") + std::to_string(mark);
    }
}

// These records share the chart's columns: "cuts" stands in the thread field, and kind is the
// count of wheels in the train. With no target thread, the alternative, target, error and
// tolerance fields stay empty.
std::string cutsLines(const Chart& chart) {
    std::string text;
    for (const CutsRow& row : chart.cuts) {
        const CutsTrain& train = chart.request.cuts[row.train];
        Record r;
        r[kThread] = "cuts";
        r[kKind] = std::to_string(train.teeth.size());
        r[kSetting] = chart.lathe.settings[row.setting].text;
        r[kDrivers] = side(train.teeth, 0);
        r[kDriven] = side(train.teeth, 1);
        // A train without figures still gets its record, with setting and wheels but empty figure
        // fields.
        if (row.figures) fillFigures(r, *row.figures);
        fillDial(r, chart, row.setting, train.teeth);
        text += line(r);
    }
    return text;
}

// What the row's trains share is set once in base and copied for each of them.
std::string rowLines(const Chart& chart, const ChartRow& row) {
    const ChartThread& thread = chart.threads[row.thread];
    const ChartLength& length = chart.request.length;
    Record base;
    base[kThread] = designationsText(thread.designations);
    base[kKind] = std::to_string(static_cast<int>(row.kind));
    base[kStarts] = std::to_string(chart.request.starts);
    base[kTargetPitchIn] = shortestDecimal(thread.pitch);
    // A thread no train was found for still gets one record, so it does not vanish from the file.
    if (row.trains.empty()) return line(base);
    std::string text;
    for (std::size_t i = 0; i < row.trains.size(); ++i) {
        const RowTrain& rt = row.trains[i];
        Record r = base;
        r[kAlternative] = std::to_string(i + 1);
        r[kSetting] = chart.lathe.settings[static_cast<std::size_t>(rt.train.setting)].text;
        r[kDrivers] = side(rt.train.teeth, 0);
        r[kDriven] = side(rt.train.teeth, 1);
        fillFigures(r, rt.pitchFigures);
        r[kLeadIn] = shortestDecimal(rt.figures.pitchInches);
        r[kLeadMm] = shortestDecimal(rt.figures.pitchMm);
        r[kExact] = rt.exact ? "yes" : "no";
        r[kErrorPpm] = shortestDecimal(rt.train.ppm);
        r[kErrorOverLength] = shortestDecimal(rt.errorOverLength);
        r[kLength] = shortestDecimal(length.value);
        r[kLengthUnit] = length.inches ? "in" : "mm";
        // Left empty when no tolerance was asked for, so that "yes" and "no" both mean a test was
        // made.
        if (chart.request.tolerancePpm) r[kInTolerance] = rt.missesTolerance ? "no" : "yes";
        fillDial(r, chart, static_cast<std::size_t>(rt.train.setting), rt.train.teeth);
        text += line(r);
    }
    return text;
}

}  // namespace

// Holds the heading, so it is written once and before any row.
std::string csvHead(const Chart& chart) {
    Record head;
    for (std::size_t i = 0; i < kColumns.size(); ++i) head[i] = kColumns[i];
    return line(head) + cutsLines(chart);
}

std::string csvRowLines(const Chart& chart, const ChartRow& row) {
    return rowLines(chart, row);
}

}  // namespace wheelfit::chart

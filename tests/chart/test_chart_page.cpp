// The train drawing's geometry and the page's structure, read back from
// the SVG and HTML they write.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "chart/html_page.h"
#include "chart/train_drawing.h"

namespace wheelfit::chart {
namespace {

struct Circle {
    double x, y, r;
    bool filled;  // a wheel; the idler is drawn without fill
};

struct Drawing {
    double width = 0, height = 0;
    std::vector<Circle> wheels;  // wheels and idler, shafts left out
    std::vector<Circle> shafts;
    std::vector<std::string> labels;
};

Drawing readDrawing(const std::string& svg) {
    Drawing d;
    std::smatch m;
    const std::regex size(
        R"re(width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 ([0-9.]+) ([0-9.]+)")re");
    EXPECT_TRUE(std::regex_search(svg, m, size)) << svg;
    d.width = std::stod(m[1]);
    d.height = std::stod(m[2]);
    EXPECT_EQ(m[1], m[3]);
    EXPECT_EQ(m[2], m[4]);
    const std::regex circle(
        R"re(<circle cx="([0-9.-]+)" cy="([0-9.-]+)" r="([0-9.]+)"([^/]*)/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle);
         it != std::sregex_iterator(); ++it) {
        const std::string style = (*it)[4];
        Circle c{std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]),
                 style.find("fill=\"none\"") == std::string::npos};
        (style.empty() ? d.shafts : d.wheels).push_back(c);
    }
    const std::regex text(R"re(<text[^>]*>([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it)
        d.labels.push_back((*it)[1]);
    return d;
}

// Coordinates are written to 0.01 mm.
constexpr double kNear = 0.011;

struct DrawingCase {
    const char* what;
    MountedTrain train;
    float largest;
    std::vector<std::string> labels;
};

TEST(TrainDrawing, WheelsToScaleMeshingAndOnTheirStuds) {
    const std::vector<DrawingCase> cases = {
        {"2 wheels", {{40, 60}}, 127, {"A 40", "idler", "B 60"}},
        {"4 wheels", {{40, 60, 20, 50}}, 127, {"A 40", "B 60", "C 20", "D 50"}},
        {"4 wheels, the largest of the chart",
         {{127, 120, 127, 120}},
         127,
         {"A 127", "B 120", "C 127", "D 120"}},
        // C reaches past the spindle: a clearance problem, still all in the box.
        {"stud wheel fouls the spindle",
         {{20, 20, 100, 30}},
         100,
         {"A 20", "B 20", "C 100", "D 30"}},
        {"fixed first driver",
         {{40, 60, 20, 50}, true},
         127,
         {"A 40 fixed", "B 60", "C 20", "D 50"}},
        {"fractional wheel", {{20.5f, 60, 20, 50}}, 60, {"A 20.5", "B 60", "C 20", "D 50"}},
        {"6 wheels",
         {{40, 60, 20, 50, 30, 35}},
         127,
         {"A 40", "B 60", "C 20", "D 50", "E 30", "F 35"}},
    };
    for (const DrawingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Drawing d = readDrawing(trainDrawing(c.train, c.largest));
        EXPECT_LE(d.height, 12.0);
        EXPECT_EQ(d.labels, c.labels);
        const std::vector<float>& teeth = c.train.teeth;
        std::vector<Circle> wheels;
        for (const Circle& w : d.wheels)
            if (w.filled) wheels.push_back(w);
        ASSERT_EQ(wheels.size(), teeth.size());
        // The largest wheel of the chart fills the wheel band.
        const double mmPerTooth = 8.5 / c.largest;
        for (std::size_t p = 0; p < teeth.size(); ++p) {
            EXPECT_NEAR(2 * wheels[p].r, teeth[p] * mmPerTooth, kNear) << "position " << p;
            EXPECT_NEAR(wheels[p].y, wheels[0].y, kNear);
            EXPECT_GE(wheels[p].x - wheels[p].r, -kNear);
            EXPECT_LE(wheels[p].x + wheels[p].r, d.width + kNear);
            EXPECT_GE(wheels[p].y - wheels[p].r, -kNear);
            EXPECT_LE(wheels[p].y + wheels[p].r, d.height - 2.5);  // clear of the labels
        }
        if (teeth.size() == 2) {
            ASSERT_EQ(d.wheels.size(), 3u);
            const Circle& idler = d.wheels[1];
            EXPECT_NEAR(idler.x - wheels[0].x, wheels[0].r + idler.r, kNear);
            EXPECT_NEAR(wheels[1].x - idler.x, idler.r + wheels[1].r, kNear);
            EXPECT_EQ(d.shafts.size(), 2u);
            continue;
        }
        for (std::size_t p = 0; p + 1 < teeth.size(); p += 2)
            EXPECT_NEAR(wheels[p + 1].x - wheels[p].x, wheels[p].r + wheels[p + 1].r, kNear)
                << "mesh at " << p;
        for (std::size_t p = 1; p + 1 < teeth.size(); p += 2)
            EXPECT_NEAR(wheels[p + 1].x, wheels[p].x, kNear) << "stud at " << p;
        EXPECT_EQ(d.shafts.size(), teeth.size() / 2 + 1);
    }
}

TEST(TrainDrawing, LabelsNeverOverlap) {
    // Small wheels on a large-wheel chart put the shafts closer than a label is wide.
    const std::string svg = trainDrawing({{20, 20, 20, 20, 20, 20}}, 127);
    const std::regex text(R"re(<text x="([0-9.]+)"[^>]*>([^<]*)</text>)re");
    double end = -1;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it) {
        const double x = std::stod((*it)[1]);
        EXPECT_GT(x, end) << svg;
        end = x + static_cast<double>((*it)[2].length()) * 0.62 * 2.1;
    }
    EXPECT_LE(end, readDrawing(svg).width);
}

ChartPage fixturePage() {
    ChartPage page;
    page.title = "Change wheels for <my> lathe";
    page.headerLines = {"Stock: 20 25 30 & 127", "Leadscrew: 8 tpi"};
    page.columns = {{"Thread"}, {"Train"}, {"ppm", true}};
    page.rows.push_back(
        {{"1/4BSW \"Whit\"", "40/60 20/50", "1.5"}, MountedTrain{{40, 60, 20, 50}}});
    page.rows.push_back({{"", "40/65 20/50", "-3.0"}, MountedTrain{{40, 65, 20, 50}}, true});
    page.rows.push_back({{"M3", "no train fits", ""}, std::nullopt, false, true});
    return page;
}

// Every figure of the drawing a plain decimal of two places, and nothing
// but printable text: no NUL or other bytes of memory, whatever the teeth.
TEST(TrainDrawing, ExtremeTeethGiveOnlyPlainFigures) {
    constexpr float kHuge = 3.4028235e38f;
    constexpr float kTiny = 1.4e-45f;
    const std::vector<std::pair<MountedTrain, float>> cases = {
        {MountedTrain{{kHuge, kTiny}}, 0},
        {MountedTrain{{kTiny, kHuge}}, kHuge},
        {MountedTrain{{kHuge, kHuge, kHuge, kHuge, kHuge, kHuge}}, kHuge},
        {MountedTrain{{kTiny, kTiny, kTiny, kTiny}}, 0},
        {MountedTrain{{kTiny, kTiny, kTiny, kTiny}}, kHuge},
        {MountedTrain{{1e30f, 1, 1e-30f, 1e20f}, true}, 0},
        {MountedTrain{{20, 40}}, kHuge},
    };
    const std::regex attribute(R"re( (?:cx|cy|r|x|y|width|height|font-size)="([^"]*)")re");
    const std::regex figure(R"re(-?[0-9]{1,4}\.[0-9]{2}(mm)?)re");
    for (const auto& [train, largest] : cases) {
        const std::string svg = trainDrawing(train, largest);
        SCOPED_TRACE(svg.substr(0, 200));
        for (unsigned char c : svg) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
        int figures = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), attribute);
             it != std::sregex_iterator(); ++it, ++figures) {
            EXPECT_TRUE(std::regex_match((*it)[1].str(), figure)) << (*it)[0];
        }
        EXPECT_GT(figures, 6);
    }
}

TEST(ChartPage, EscapesEveryTextAndNeedsNothingFromOutside) {
    const std::string html = chartPageHtml(fixturePage());
    EXPECT_NE(html.find("<title>Change wheels for &lt;my&gt; lathe</title>"), std::string::npos);
    EXPECT_NE(html.find("<p>Stock: 20 25 30 &amp; 127</p>"), std::string::npos);
    EXPECT_NE(html.find("<td>1/4BSW &quot;Whit&quot;</td>"), std::string::npos);
    EXPECT_EQ(html.find("<my>"), std::string::npos);
    for (const char* outside : {"<script", "<link", "src=", "href=", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
    // The printer's own paper: no size declared.
    EXPECT_FALSE(std::regex_search(html, std::regex(R"(@page[^}]*size)")));
}

TEST(ChartPage, HeadingRowRepeatsAndRowsCarryTheirDrawings) {
    const std::string html = chartPageHtml(fixturePage());
    EXPECT_NE(html.find("<thead>\n<tr><th>Thread</th><th>Train</th><th class=\"figures\">ppm</th>"
                        "<th>Train drawing</th></tr>\n</thead>"),
              std::string::npos);
    EXPECT_NE(html.find("tr { break-inside: avoid;"), std::string::npos);
    const std::regex row(R"re(<tr( class="([a-z ]+)")?>(.*?)</tr>)re");
    const std::string body = html.substr(html.find("<tbody>"));
    std::vector<std::string> classes;
    std::vector<bool> drawn;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), row);
         it != std::sregex_iterator(); ++it) {
        classes.push_back((*it)[2]);
        drawn.push_back((*it)[3].str().find("<svg") != std::string::npos);
    }
    EXPECT_EQ(classes, (std::vector<std::string>{"", "alternative", "marked"}));
    EXPECT_EQ(drawn, (std::vector<bool>{true, true, false}));
    // A figure carries its heading, for a narrow screen that shows no heading row.
    EXPECT_NE(body.find("<td class=\"figures\" data-label=\"ppm\">-3.0</td>"), std::string::npos);
}

}  // namespace
}  // namespace wheelfit::chart

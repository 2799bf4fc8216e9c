// The train drawing's geometry and the page's structure, read back from
// the SVG and HTML they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "chart/html_page.h"
#include "chart/train_drawing.h"
#include "tests/support/lathe_fixtures.h"

namespace wheelfit::chart {
namespace {

struct Circle {
    std::string kind;  // wheel, tip, idler (of any size), driver, stud, leadscrew
    bool back = false;
    double x = 0, y = 0, r = 0;
};

struct Label {
    std::string text;
    double left = 0, top = 0, right = 0, bottom = 0;  // its box as the drawing reserves it
};

struct Drawing {
    double width = 0, height = 0, fontSize = 0;
    std::vector<Circle> circles;
    std::vector<Label> labels;
    bool banjo = false;
    std::vector<Point> banjoEnds;  // where its edges start and end

    std::vector<Circle> of(const std::string& kind) const {
        std::vector<Circle> found;
        for (const Circle& c : circles)
            if (c.kind == kind) found.push_back(c);
        return found;
    }
};

// A label's width in DejaVu Sans, the page's first face, in em.
double emWidthOf(const std::string& text) {
    double em = 0;
    for (char c : text) {
        const std::string_view narrow = " .il", digits = "0123456789";
        if (digits.find(c) != std::string_view::npos) {
            em += 0.636;
        } else if (narrow.find(c) != std::string_view::npos) {
            em += c == ' ' || c == '.' ? 0.318 : 0.278;
        } else {
            const std::string_view letters = "ABCDEFderfx";
            const double widths[] = {0.684, 0.686, 0.698, 0.770, 0.632, 0.575,
                                     0.635, 0.615, 0.411, 0.352, 0.592};
            const std::size_t at = letters.find(c);
            em += at == std::string_view::npos ? 1.0 : widths[at];
        }
    }
    return em;
}

// A label's box: DejaVu Sans reaches 0.93 em above the baseline and 0.24 em
// below.
Drawing readDrawing(const std::string& svg) {
    Drawing d;
    std::smatch m;
    const std::regex size(
        R"re(width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 ([0-9.]+) ([0-9.]+)" font-size="([0-9.]+)")re");
    EXPECT_TRUE(std::regex_search(svg, m, size)) << svg;
    d.width = std::stod(m[1]);
    d.height = std::stod(m[2]);
    d.fontSize = std::stod(m[5]);
    EXPECT_EQ(m[1], m[3]);
    EXPECT_EQ(m[2], m[4]);
    const std::regex circle(
        R"re(<circle class="([a-z]+)( back)?" cx="([0-9.-]+)" cy="([0-9.-]+)" r="([0-9.]+)"/>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), circle);
         it != std::sregex_iterator(); ++it)
        d.circles.push_back({(*it)[1], (*it)[2].matched, std::stod((*it)[3]), std::stod((*it)[4]),
                             std::stod((*it)[5])});
    const std::regex text(R"re(<text x="([0-9.-]+)" y="([0-9.-]+)">([^<]*)</text>)re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator();
         ++it) {
        const double x = std::stod((*it)[1]), y = std::stod((*it)[2]);
        const std::string t = (*it)[3];
        d.labels.push_back(
            {t, x, y - 0.93 * d.fontSize, x + emWidthOf(t) * d.fontSize, y + 0.24 * d.fontSize});
    }
    d.banjo = svg.find("<path class=\"banjo\"") != std::string::npos;
    const std::regex end(R"re((?:[ML]|A[0-9.]+ [0-9.]+ 0 [01] [01] )([0-9.-]+) ([0-9.-]+))re");
    if (std::regex_search(svg, m, std::regex(R"re(<path class="banjo"[^>]* d="([^"]*)")re"))) {
        const std::string path = m[1];
        for (auto it = std::sregex_iterator(path.begin(), path.end(), end);
             it != std::sregex_iterator(); ++it)
            d.banjoEnds.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
    }
    return d;
}

// Coordinates are written to 0.01 mm.
constexpr double kNear = 0.011;

std::vector<std::string> textsOf(const Drawing& d) {
    std::vector<std::string> texts;
    for (const Label& l : d.labels) texts.push_back(l.text);
    return texts;
}

// No label on another, each inside the drawing, at the printed size.
void expectLabelsApartAndInside(const Drawing& d) {
    EXPECT_GE(d.fontSize, 7 * 25.4 / 72);
    for (std::size_t i = 0; i < d.labels.size(); ++i) {
        const Label& a = d.labels[i];
        EXPECT_GE(a.left, -kNear) << a.text;
        EXPECT_GE(a.top, -kNear) << a.text;
        EXPECT_LE(a.right, d.width + kNear) << a.text;
        EXPECT_LE(a.bottom, d.height + kNear) << a.text;
        for (std::size_t j = i + 1; j < d.labels.size(); ++j) {
            const Label& b = d.labels[j];
            EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom &&
                         b.top < a.bottom)
                << a.text << " on " << b.text;
        }
    }
}

// The nearest a box comes to a circle's edge, from outside.
double gapToCircle(const Label& l, const Circle& c) {
    const double dx = c.x - std::clamp(c.x, l.left, l.right);
    const double dy = c.y - std::clamp(c.y, l.top, l.bottom);
    return std::sqrt(dx * dx + dy * dy) - c.r;
}

PageDrawings inLine(const MountedTrain& train) {
    const MountedTrain* trains[] = {&train};
    return pageDrawings(trains, std::nullopt);
}

struct LineCase {
    const char* what;
    MountedTrain train;
    std::vector<std::string> labels;
};

TEST(TrainDrawing, InALineWheelsToScaleMeshingOnTheirStudsLabelsUnderThem) {
    const std::vector<LineCase> cases = {
        {"2 wheels", {{40, 60}}, {"A 40", "idler", "B 60"}},
        {"4 wheels", {{40, 60, 20, 50}}, {"A 40", "B 60", "C 20", "D 50"}},
        {"4 wheels, large", {{127, 120, 127, 120}}, {"A 127", "B 120", "C 127", "D 120"}},
        // C reaches past the spindle: a clearance problem, still all in the box.
        {"stud wheel fouls the spindle", {{20, 20, 100, 30}}, {"A 20", "B 20", "C 100", "D 30"}},
        {"fixed first driver", {{40, 60, 20, 50}, true}, {"A 40 fixed", "B 60", "C 20", "D 50"}},
        {"fractional wheel", {{20.5f, 60, 20, 50}}, {"A 20.5", "B 60", "C 20", "D 50"}},
        {"6 wheels", {{40, 60, 20, 50, 30, 35}}, {"A 40", "B 60", "C 20", "D 50", "E 30", "F 35"}},
        {"6 small wheels, shafts nearer than a label is wide",
         {{20, 20, 20, 20, 20, 20}},
         {"A 20", "B 20", "C 20", "D 20", "E 20", "F 20"}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const PageDrawings page = inLine(c.train);
        const Drawing d = readDrawing(trainDrawing(c.train, page));
        EXPECT_EQ(textsOf(d), c.labels);
        expectLabelsApartAndInside(d);
        const std::vector<float>& teeth = c.train.teeth;
        const std::vector<Circle> wheels = d.of("wheel"), tips = d.of("tip");
        ASSERT_EQ(wheels.size(), teeth.size());
        ASSERT_EQ(tips.size(), teeth.size());
        // The smallest wheel 3 mm across, and more.
        const float smallest = *std::min_element(teeth.begin(), teeth.end());
        const double mmPerTooth = 3.05 / smallest;
        EXPECT_DOUBLE_EQ(page.mmPerTooth, mmPerTooth);
        // In mesh order, the back plane (C D) drawn first.
        std::vector<std::size_t> order;
        for (std::size_t p = 0; p < teeth.size(); ++p)
            if (p == 2 || p == 3) order.push_back(p);
        for (std::size_t p = 0; p < teeth.size(); ++p)
            if (p != 2 && p != 3) order.push_back(p);
        std::vector<Circle> at(teeth.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            const std::size_t p = order[i];
            at[p] = wheels[i];
            EXPECT_EQ(wheels[i].back, p == 2 || p == 3) << "position " << p;
            EXPECT_NEAR(2 * wheels[i].r, teeth[p] * mmPerTooth, kNear) << "position " << p;
            EXPECT_NEAR(tips[i].r, (teeth[p] / 2 + 1) * mmPerTooth, kNear) << "position " << p;
            EXPECT_NEAR(tips[i].x, wheels[i].x, kNear);
            EXPECT_NEAR(wheels[i].y, wheels[0].y, kNear);
            EXPECT_GE(tips[i].x - tips[i].r, -kNear);
            EXPECT_LE(tips[i].x + tips[i].r, d.width + kNear);
            EXPECT_GE(tips[i].y - tips[i].r, -kNear);
        }
        // Each label under its own wheel (within its tip circle's width), below every wheel.
        const std::vector<Circle> idlers = d.of("idler");
        for (const Label& l : d.labels) {
            const Circle* own = nullptr;
            if (l.text == "idler") own = &idlers.at(0);
            for (std::size_t p = 0; p < teeth.size(); ++p)
                if (l.text.rfind(c.labels[p == 1 && teeth.size() == 2 ? 2 : p], 0) == 0)
                    own = &at[p];
            ASSERT_NE(own, nullptr) << l.text;
            const double reach = l.text == "idler" ? own->r : own->r + mmPerTooth;
            EXPECT_LT(l.left, own->x + reach) << l.text;
            EXPECT_GT(l.right, own->x - reach) << l.text;
            for (const Circle& t : tips) EXPECT_GE(l.top, t.y + t.r) << l.text;
        }
        const std::vector<Circle> driver = d.of("driver"), leadscrew = d.of("leadscrew");
        ASSERT_EQ(driver.size(), 1u);
        ASSERT_EQ(leadscrew.size(), 1u);
        EXPECT_NEAR(driver[0].x, at[0].x, kNear);
        EXPECT_NEAR(leadscrew[0].x, at.back().x, kNear);
        EXPECT_FALSE(d.banjo);
        if (teeth.size() == 2) {
            // The idler, of no size the chart knows, drawn as the smaller wheel, between them.
            ASSERT_EQ(idlers.size(), 1u);
            EXPECT_NEAR(2 * idlers[0].r, std::min(teeth[0], teeth[1]) * mmPerTooth, kNear);
            EXPECT_NEAR(idlers[0].x - at[0].x, at[0].r + idlers[0].r, kNear);
            EXPECT_NEAR(at[1].x - idlers[0].x, idlers[0].r + at[1].r, kNear);
            EXPECT_TRUE(d.of("stud").empty());
            continue;
        }
        EXPECT_TRUE(idlers.empty());
        for (std::size_t p = 0; p + 1 < teeth.size(); p += 2)
            EXPECT_NEAR(at[p + 1].x - at[p].x, at[p].r + at[p + 1].r, kNear) << "mesh at " << p;
        const std::vector<Circle> studs = d.of("stud");
        ASSERT_EQ(studs.size(), teeth.size() / 2 - 1);
        for (std::size_t p = 1; p + 1 < teeth.size(); p += 2) {
            EXPECT_NEAR(at[p + 1].x, at[p].x, kNear) << "stud at " << p;
            EXPECT_NEAR(studs[p / 2].x, at[p].x, kNear) << "stud at " << p;
        }
    }
}

// The mini-lathe's banjo with wheels of module 1.5 and no gap: the driving
// shaft up and left of the leadscrew, the banjo's arc from 60 to 150 degrees.
LatheGeometry moduleLathe() {
    LatheGeometry g = testing::miniLatheGeometry();
    g.toothSize = 1.5;
    g.gap = 0;
    return g;
}

// A banjo that reaches far beyond the wheels, which the drawing still holds.
LatheGeometry longBanjoLathe() {
    LatheGeometry g = moduleLathe();
    g.studRadiusMax = 250;
    g.banjoAngleMin = 30;
    g.banjoAngleMax = 170;
    return g;
}

// The banjo's arc in other quarters, as a mirrored lathe might have it.
LatheGeometry turnedBanjoLathe(double from, double to) {
    LatheGeometry g = moduleLathe();
    g.banjoAngleMin = from;
    g.banjoAngleMax = to;
    return g;
}

// The inch lathe's banjo, 20 diametral pitch, with no gap or backlash.
LatheGeometry pitchLathe() {
    LatheGeometry g = testing::inchLatheGeometry();
    g.gap = 0;
    g.backlash = 0;
    return g;
}

struct MountedCase {
    const char* what;
    LatheGeometry lathe;
    MountedTrain train;
    std::vector<std::string> labels;  // in mesh order, the idler after A
};

// Each wheel drawn where the placement puts its shaft, at its pitch and tip
// circles for the module or diametral pitch, the idler at its own size.
TEST(TrainDrawing, MountedWhereThePlacementPutsTheStuds) {
    const std::vector<MountedCase> cases = {
        {"2 wheels, the idler larger than either",
         moduleLathe(),
         {{20, 40}, false, {{-45.5, 62.25}}, 80.0f},
         {"A 20", "idler 80", "B 40"}},
        {"4 wheels", moduleLathe(), {{30, 80, 57, 80}, false, {{-12.5, 67.25}}}, {}},
        {"6 wheels, both studs",
         moduleLathe(),
         {{20, 40, 40, 45, 30, 50}, true, {{-43.5, 70.0}, {-23.0, 32.5}}},
         {"A 20 fixed", "B 40", "C 40", "D 45", "E 30", "F 50"}},
        {"4 wheels, a long banjo",
         longBanjoLathe(),
         {{30, 80, 57, 80}, false, {{-12.5, 67.25}}},
         {}},
        {"the banjo from -80 to 95 degrees",
         turnedBanjoLathe(-80, 95),
         {{30, 80, 57, 80}, false, {{-12.5, 67.25}}},
         {}},
        {"the banjo from 200 to 300 degrees",
         turnedBanjoLathe(200, 300),
         {{30, 80, 57, 80}, false, {{-12.5, 67.25}}},
         {}},
        {"4 wheels of 20 DP", pitchLathe(), {{20, 127, 60, 50}, false, {{-0.5, 3.75}}}, {}},
    };
    for (const MountedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MountedTrain* trains[] = {&c.train};
        const PageDrawings page = pageDrawings(trains, c.lathe);
        EXPECT_TRUE(page.marks.mounted);
        EXPECT_FALSE(page.marks.inLine);
        const Drawing d = readDrawing(trainDrawing(c.train, page));
        if (!c.labels.empty()) {
            EXPECT_EQ(textsOf(d), c.labels);
        }
        expectLabelsApartAndInside(d);
        EXPECT_TRUE(d.banjo);
        const std::vector<float>& teeth = c.train.teeth;
        float smallest = *std::min_element(teeth.begin(), teeth.end());
        if (c.train.idler) smallest = std::min(smallest, *c.train.idler);
        // Printed mm per unit of the lathe: the smallest wheel 3.05 mm across.
        const double s = 3.05 / (smallest * c.lathe.toothSize);
        const std::vector<Circle> leadscrew = d.of("leadscrew"), driver = d.of("driver"),
                                  studs = d.of("stud");
        ASSERT_EQ(leadscrew.size(), 1u);
        ASSERT_EQ(driver.size(), 1u);
        ASSERT_EQ(studs.size(), c.train.studs.size());
        // Seen from the wheels' side, y up on the lathe, down on the page.
        auto expectAt = [&](const Circle& drawn, Point lathe, const char* what) {
            EXPECT_NEAR(drawn.x - leadscrew[0].x, lathe.x * s, kNear) << what;
            EXPECT_NEAR(leadscrew[0].y - drawn.y, lathe.y * s, kNear) << what;
        };
        expectAt(driver[0], c.lathe.driverShaft, "driver shaft");
        // A shaft at its diameter, or at least a dot 0.9 mm across.
        auto shaft = [&](double diameter) { return std::max(0.45, diameter / 2 * s); };
        EXPECT_NEAR(driver[0].r, shaft(c.lathe.driverShaftDiameter), kNear);
        EXPECT_NEAR(leadscrew[0].r, shaft(c.lathe.leadscrewDiameter), kNear);
        // The banjo's arc within the drawing: its ends, and its top, at 90 degrees.
        ASSERT_FALSE(d.banjoEnds.empty());
        for (const Point& p : d.banjoEnds) {
            EXPECT_TRUE(p.x >= -kNear && p.x <= d.width + kNear) << p.x;
            EXPECT_TRUE(p.y >= -kNear && p.y <= d.height + kNear) << p.y;
        }
        if (c.lathe.banjoAngleMin <= 90 && c.lathe.banjoAngleMax >= 90) {
            EXPECT_GE(leadscrew[0].y - c.lathe.studRadiusMax * s, -kNear);
        }
        // The outer edge from the arc's first angle to its last, back along the inner one.
        const std::pair<double, double> ends[] = {{c.lathe.studRadiusMax, c.lathe.banjoAngleMin},
                                                  {c.lathe.studRadiusMax, c.lathe.banjoAngleMax},
                                                  {c.lathe.studRadiusMin, c.lathe.banjoAngleMax},
                                                  {c.lathe.studRadiusMin, c.lathe.banjoAngleMin}};
        ASSERT_EQ(d.banjoEnds.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto [radius, degrees] = ends[i];
            const double t = degrees * std::numbers::pi / 180;
            EXPECT_NEAR(d.banjoEnds[i].x, leadscrew[0].x + radius * s * std::cos(t), kNear) << i;
            EXPECT_NEAR(d.banjoEnds[i].y, leadscrew[0].y - radius * s * std::sin(t), kNear) << i;
        }
        for (std::size_t i = 0; i < studs.size(); ++i) {
            expectAt(studs[i], c.train.studs[i], "stud");
            EXPECT_NEAR(studs[i].r, shaft(c.lathe.studDiameter), kNear);
        }
        // Wheels in mesh order (the idler after A) with their shafts.
        struct Expected {
            float teeth;
            Point shaft;
            bool back;
        };
        const Point origin{0, 0};
        const Point first = c.train.studs[0], second = c.train.studs.back();
        std::vector<Expected> meshOrder;
        if (teeth.size() == 2) {
            meshOrder = {{teeth[0], c.lathe.driverShaft, false},
                         {*c.train.idler, first, false},
                         {teeth[1], origin, false}};
        } else {
            meshOrder = {{teeth[0], c.lathe.driverShaft, false},
                         {teeth[1], first, false},
                         {teeth[2], first, true},
                         {teeth[3], teeth.size() == 4 ? origin : second, true}};
            if (teeth.size() == 6)
                meshOrder.insert(meshOrder.end(),
                                 {{teeth[4], second, false}, {teeth[5], origin, false}});
        }
        // Drawn with the back plane first, under the front.
        std::vector<Expected> drawnOrder;
        for (bool back : {true, false})
            for (const Expected& e : meshOrder)
                if (e.back == back) drawnOrder.push_back(e);
        const std::vector<Circle> wheels = d.of("wheel"), tips = d.of("tip");
        ASSERT_EQ(wheels.size(), drawnOrder.size());
        ASSERT_EQ(tips.size(), drawnOrder.size());
        EXPECT_TRUE(d.of("idler").empty());
        for (std::size_t i = 0; i < drawnOrder.size(); ++i) {
            const Expected& e = drawnOrder[i];
            SCOPED_TRACE(e.teeth);
            expectAt(wheels[i], e.shaft, "wheel");
            expectAt(tips[i], e.shaft, "tip");
            EXPECT_EQ(wheels[i].back, e.back);
            EXPECT_EQ(tips[i].back, e.back);
            const double pitch = e.teeth * c.lathe.toothSize / 2;
            EXPECT_NEAR(wheels[i].r, pitch * s, kNear);
            EXPECT_NEAR(tips[i].r, (pitch + c.lathe.toothSize) * s, kNear);
        }
        // Each label beside its own wheel: clear of its tip circle, and no
        // more than two label heights and a gap from it.
        ASSERT_EQ(d.labels.size(), meshOrder.size());
        for (std::size_t i = 0; i < meshOrder.size(); ++i) {
            const Expected& e = meshOrder[i];
            const Circle tip{"tip", e.back, leadscrew[0].x + e.shaft.x * s,
                             leadscrew[0].y - e.shaft.y * s,
                             (e.teeth * c.lathe.toothSize / 2 + c.lathe.toothSize) * s};
            const double gap = gapToCircle(d.labels[i], tip);
            EXPECT_GE(gap, -kNear) << d.labels[i].text;
            EXPECT_LE(gap, 2 * 1.17 * d.fontSize + 0.5) << d.labels[i].text;
        }
    }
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
    // Each train with the smallest wheel of its page.
    const std::vector<std::pair<MountedTrain, float>> cases = {
        {MountedTrain{{kHuge, kTiny}}, kTiny},
        {MountedTrain{{kTiny, kHuge}}, kHuge},
        {MountedTrain{{kHuge, kHuge, kHuge, kHuge, kHuge, kHuge}}, kHuge},
        {MountedTrain{{kHuge, kHuge, kHuge, kHuge, kHuge, kHuge}}, kTiny},
        {MountedTrain{{kTiny, kTiny, kTiny, kTiny}}, kTiny},
        {MountedTrain{{kTiny, kTiny, kTiny, kTiny}}, kHuge},
        {MountedTrain{{1e30f, 1, 1e-30f, 1e20f}, true}, 1},
        {MountedTrain{{20, 40}}, kHuge},
        {MountedTrain{{20, 40}, false, {{-45.5, 62.25}}, kHuge}, 20},
        {MountedTrain{{kHuge, 40}, false, {{-45.5, 62.25}}, kTiny}, 20},
        {MountedTrain{{kTiny, kHuge, 20, 40}, false, {{-45.5, 62.25}}}, 20},
    };
    const std::regex attribute(R"re( (?:cx|cy|r|x|y|width|height|font-size)="([^"]*)")re");
    const std::regex figure(R"re(-?[0-9]{1,4}\.[0-9]{2}(mm)?)re");
    // A path's figures, and the arcs' flags.
    const std::regex pathFigure(R"re([MLAHVZ ]+(-?[0-9]{1,4}\.[0-9]{2}|[01])?)re");
    auto expectPlain = [&](const std::string& svg) {
        SCOPED_TRACE(svg.substr(0, 200));
        for (unsigned char c : svg) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
        int figures = 0;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), attribute);
             it != std::sregex_iterator(); ++it, ++figures) {
            EXPECT_TRUE(std::regex_match((*it)[1].str(), figure)) << (*it)[0];
        }
        EXPECT_GT(figures, 6);
        const std::regex path(R"re( d="([^"]*)")re");
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path);
             it != std::sregex_iterator(); ++it) {
            const std::string d = (*it)[1];
            EXPECT_TRUE(std::regex_match(
                d, std::regex(R"re(((?:Z?[MLAHV] ?|^| )(-?[0-9]{1,4}\.[0-9]{2}|[01]))*Z?)re")))
                << d;
        }
    };
    for (const auto& [train, smallest] : cases) {
        const MountedTrain other{{smallest, smallest}};
        const MountedTrain* trains[] = {&train, &other};
        expectPlain(trainDrawing(train, pageDrawings(trains, moduleLathe())));
    }
    // Lathes of any size and any banjo angle, the studs wherever they were put.
    constexpr double kFar = 1e300;
    std::vector<LatheGeometry> lathes(4, moduleLathe());
    lathes[0].driverShaft = {-kFar, kFar};
    lathes[0].studRadiusMax = 1e308;
    lathes[1].toothSize = 1e-300;
    lathes[2].banjoAngleMin = lathes[2].banjoAngleMax = kFar;
    lathes[3].banjoAngleMin = -kFar;
    lathes[3].banjoAngleMax = -kFar + 360;
    lathes[3].driverShaftDiameter = kFar;
    for (const LatheGeometry& g : lathes) {
        for (const MountedTrain& train :
             {MountedTrain{{20, 40}, false, {{kFar, -kFar}}, 80.0f},
              MountedTrain{{20, 40, 30, 50, 60, 70}, false, {{-45.5, 62.25}, {-kFar, 0}}}}) {
            const MountedTrain* trains[] = {&train};
            expectPlain(trainDrawing(train, pageDrawings(trains, g)));
        }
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

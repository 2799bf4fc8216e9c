// Writes a chart page with made-up rows for the print test: `rows12` gives
// twelve 4-wheel rows of wheels 40 to 80, `rows N` N rows of 2-, 4- and 6-wheel trains. With
// `--expect` last, it lists instead what the printed page must show: the
// heading row, then per row its cells and, after a "|", its drawing's labels
// parted by ";".
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "chart/html_page.h"

using wheelfit::chart::ChartPage;
using wheelfit::chart::MountedTrain;
using wheelfit::chart::PageRow;

namespace {

const float kWheels[] = {20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 127};
// The twelve rows' wheels, 40 to 80: the smallest drawn 3 mm across makes the
// largest 6 mm, so that twelve rows fit one page.
const float kTwelveRowWheels[] = {40, 45, 50, 55, 60, 65, 70, 75, 80};

float wheel(int n, bool twelve) {
    return twelve ? kTwelveRowWheels[n % 9] : kWheels[n % 14];
}

PageRow fixtureRow(int n, int kind, bool twelve) {
    MountedTrain train;
    for (int p = 0; p < kind; ++p) train.teeth.push_back(wheel(n * 3 + p * 5, twelve));
    std::string text;
    for (std::size_t p = 0; p < train.teeth.size(); p += 2)
        text += (p ? " " : "") + std::to_string(static_cast<int>(train.teeth[p])) + "/" +
                std::to_string(static_cast<int>(train.teeth[p + 1]));
    if (kind == 2) text += " idler";
    const std::string id = "R" + std::to_string(n + 1);
    return {{id + "tpi", std::to_string(kind), text, "0.0" + std::to_string(100 + n),
             std::to_string(n % 7) + ".5", "0." + std::to_string(n % 10) + "1"},
            train};
}

// The labels, parted by ";".
std::string drawingLabels(const MountedTrain& train) {
    std::string labels;
    const char* positions = "ABCDEF";
    for (std::size_t p = 0; p < train.teeth.size(); ++p) {
        labels += (p ? ";" : "") + std::string(1, positions[p]) + " " +
                  std::to_string(static_cast<int>(train.teeth[p]));
        if (train.teeth.size() == 2 && p == 0) labels += ";idler";
    }
    return labels;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "rows12";
    const int count = mode == "rows" && argc > 2 ? std::atoi(argv[2]) : 12;
    ChartPage page;
    page.title = "Change-wheel chart";
    page.headerLines = {"Stock: 20 25 30 35 40 45 50 55 60 65 70 75 80 127", "Leadscrew: 8 tpi",
                        "Options: 4-wheel trains, clearance 10"};
    page.columns = {{"Thread"},          {"Kind"},          {"Train"}, {"Pitch", true},
                    {"Error ppm", true}, {"Error/in", true}};
    const int kinds[] = {2, 4, 6};
    for (int n = 0; n < count; ++n)
        page.rows.push_back(mode == "rows" ? fixtureRow(n, kinds[n % 3], false)
                                           : fixtureRow(n, 4, true));
    if (std::string_view(argv[argc - 1]) == "--expect") {
        std::string heading;
        for (const auto& column : page.columns) heading += column.heading + " ";
        std::printf("%s%s\n", heading.c_str(), page.drawingHeading.c_str());
        for (const PageRow& row : page.rows) {
            std::string line;
            for (const std::string& cell : row.cells) line += (line.empty() ? "" : " ") + cell;
            std::printf("%s|%s\n", line.c_str(), drawingLabels(*row.train).c_str());
        }
        return 0;
    }
    const std::string html = chartPageHtml(page);
    return std::fwrite(html.data(), 1, html.size(), stdout) == html.size() ? 0 : 1;
}

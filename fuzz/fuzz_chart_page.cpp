// The chart page from any texts and trains: every text is escaped, so the
// page has no bare '&' and no tag a text did not ask for: its tags are those
// of the same page with every text plain letters and its line ends. The drawings write numbers
// and names only: no control byte but the line end, whatever the teeth and
// wherever a lathe puts the shafts and studs.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/html_page.h"
#include "core/bit_copy.h"
#include "fuzz/fuzz_support.h"

using namespace wheelfit;
using namespace wheelfit::chart;

namespace {

// The input read as a page: small counts, texts of a length byte and their
// bytes, and tooth counts; zeros once the input is used up.
class PageBytes {
  public:
    explicit PageBytes(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t next() {
        if (bytes_.empty()) return 0;
        const auto b = static_cast<std::uint8_t>(bytes_.front());
        bytes_.remove_prefix(1);
        return b;
    }
    std::size_t count(std::size_t most) { return next() % (most + 1); }
    std::string text() {
        const std::size_t length = std::min<std::size_t>(next() % 40, bytes_.size());
        std::string t(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return t;
    }
    // Mostly whole counts as stocks hold them; now and then any positive
    // single, as a gear file may give one.
    float teeth() {
        const std::uint8_t b = next();
        if (b < 250) return static_cast<float>(b / 2 + 1);
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | next();
        const float value = bitCopy<float>(bits);
        return std::isfinite(value) && value > 0 ? value : 20.0f;
    }

    // Any finite double of eight bytes, now and then; mostly a small
    // length of a lathe, in tenths.
    double length() {
        const std::uint8_t b = next();
        if (b < 240) return (static_cast<double>(b) - 120) / 2;
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 8 | next();
        const double value = bitCopy<double>(bits);
        return std::isfinite(value) ? value : 0;
    }

  private:
    std::string_view bytes_;
};

// A lathe of any dimensions the description's reader lets through: a
// positive tooth size, any shafts and arc.
LatheGeometry latheOf(PageBytes& in) {
    LatheGeometry g;
    const double size = std::fabs(in.length());
    g.toothSize = size > 0 ? size : 1;
    g.driverShaft = {in.length(), in.length()};
    g.studRadiusMin = std::fabs(in.length());
    g.studRadiusMax = g.studRadiusMin + std::fabs(in.length());
    g.banjoAngleMin = in.length();
    g.banjoAngleMax = g.banjoAngleMin + std::fmod(std::fabs(in.length()), 360);
    g.driverShaftDiameter = std::fabs(in.length());
    g.studDiameter = std::fabs(in.length());
    g.leadscrewDiameter = std::fabs(in.length());
    return g;
}

ChartPage pageOf(PageBytes& in) {
    ChartPage page;
    page.title = in.text();
    for (std::size_t n = in.count(3); n > 0; --n) page.headerLines.push_back(in.text());
    page.preformatted = in.text();
    const std::size_t columns = 1 + in.count(4);
    for (std::size_t c = 0; c < columns; ++c)
        page.columns.push_back({in.text(), in.next() % 2 == 1});
    for (std::size_t n = in.count(6); n > 0; --n) {
        PageRow row;
        for (std::size_t c = in.count(columns); c > 0; --c) row.cells.push_back(in.text());
        const std::uint8_t flags = in.next();
        row.alternative = (flags & 1) != 0;
        row.marked = (flags & 2) != 0;
        if (const std::size_t wheels = (flags >> 2) % 4; wheels > 0) {
            MountedTrain train;
            train.fixedFirstDriver = (flags & 0x10) != 0;
            for (std::size_t w = 0; w < 2 * wheels; ++w) train.teeth.push_back(in.teeth());
            // Placed on the lathe: its studs, and a 2-wheel train's idler.
            if ((flags & 0x20) != 0) {
                for (std::size_t stud = wheels == 3 ? 2 : 1; stud > 0; --stud)
                    train.studs.push_back({in.length(), in.length()});
                if (wheels == 1) train.idler = in.teeth();
            }
            row.train = train;
        }
        page.rows.push_back(std::move(row));
    }
    page.drawingHeading = in.text();
    if (in.next() % 2 == 1) page.lathe = latheOf(in);
    return page;
}

// A cell's lines are lines of the page, so only the line ends stay.
std::string plain(std::string text) {
    for (char& c : text) c = c == '\n' ? c : 'x';
    return text;
}

// The same page with every byte of every text an "x", but the line ends.
ChartPage plainPage(ChartPage page) {
    page.title = plain(page.title);
    for (std::string& line : page.headerLines) line = plain(line);
    page.preformatted = plain(page.preformatted);
    for (PageColumn& column : page.columns) column.heading = plain(column.heading);
    for (PageRow& row : page.rows) {
        for (std::string& cell : row.cells) cell = plain(cell);
    }
    page.drawingHeading = plain(page.drawingHeading);
    return page;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PageBytes in(fuzz::bytesOf(data, size));
    const ChartPage page = pageOf(in);
    const std::string html = chartPageHtml(page);
    const std::string plainHtml = chartPageHtml(plainPage(page));
    for (char c : plainHtml) {
        const auto byte = static_cast<unsigned char>(c);
        fuzz::require(byte >= 0x20 || c == '\n', "a control byte in the page's own markup");
    }
    fuzz::require(fuzz::PageMarkup(html).tags() == fuzz::PageMarkup(plainHtml).tags(),
                  "a text changed the page's tags");
    return 0;
}

// The progress line's shortcut must leave every cell, the cursor and the
// colour exactly as moveCursor + printText + printNumber leave them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "screens/progress_line.h"
#include "tests/support/calc_fixture.h"

namespace wheelfit {
namespace {

using testing::expectSameScreen;

void plainProgress(Screen& s, float count) {
    s.moveCursor(15, 10);
    s.printText(". . . Combinations searched:", ItemEnd::Stay);
    s.printNumber(count, ItemEnd::NewLine);
}

// What the search screen holds before the first progress line.
void printTotalLine(Screen& s, float total) {
    s.moveCursor(15, 10);
    s.printText("                                   out of", ItemEnd::Stay);
    s.printNumber(total, ItemEnd::NewLine);
}

TEST(CountText, IsNumberTextWithItsBlank) {
    std::vector<float> values = {0.0f,     -0.0f,        1,        9,        10,        99,
                                 100,      99999,        100000,   9999999,  10000000,  10000004,
                                 10000005, 10000049,     10000050, 10999995, 11000000,  16777215,
                                 16777216, 16777218,     2e7f,     99999992, 123456792, 1e9f,
                                 1e12f,    9.999999e14f, 1e15f,    1e20f,    0.5f,      59.0625f,
                                 -1,       -16777216,    1e-20f,   3.4e38f};
    for (std::uint32_t v = 0; v < 300000; v += 7) values.push_back(static_cast<float>(v));
    for (std::uint32_t v = 9990000; v <= 16777216; v += 997)
        values.push_back(static_cast<float>(v));
    for (float v : values) {
        EXPECT_EQ(countText(v).view(), numberText(v) + " ") << "value " << v;
    }
}

// Two screens, one written through ProgressLine, one with the plain
// operations, given the same sequence of progress lines and other changes.
class ProgressLineExactness : public ::testing::Test {
  protected:
    Screen fast;
    Screen plain;
    ProgressLine line{fast};

    void SetUp() override {
        printTotalLine(fast, 5040);
        printTotalLine(plain, 5040);
    }
    void progress(float count) {
        line.write(count);
        plainProgress(plain, count);
        expectSameScreen(fast, plain, "after count " + std::to_string(count));
    }
    void both(const std::function<void(Screen&)>& change) {
        change(fast);
        change(plain);
    }
    void counts(std::uint32_t from, std::uint32_t to) {
        for (std::uint32_t c = from; c <= to; ++c) progress(static_cast<float>(c));
    }
};

TEST_F(ProgressLineExactness, CountingUpWithRepeats) {
    for (int c = 0; c <= 1200; ++c) {
        progress(static_cast<float>(c));
        if (c % 3 == 0) progress(static_cast<float>(c));  // a tuple with a repeated index
    }
    counts(99990, 100010);  // six digits write over "out of"
}

TEST_F(ProgressLineExactness, TheExponentFormAndItsShorterTexts) {
    counts(9999990, 10000060);  // " 9999999 " then the shorter " 1E+07 "
    counts(10999990, 11000012);
    counts(16777200, 16777216);
    progress(16777216);
    // Beyond what a count can reach, and back down.
    for (float v : {16777218.0f, 2e7f, 1e8f, 1e15f, 1e20f, 3.5f, 0.0f, 1.0f, -1.0f, 0.5f}) {
        progress(v);
    }
}

TEST_F(ProgressLineExactness, WritesInterleavedWithOtherChanges) {
    counts(0, 15);
    both([](Screen& s) { s.setColour(23); });
    counts(16, 20);
    both([](Screen& s) { s.setColour(7); });
    progress(20);  // same count, but the colour changed: rewritten in grey
    both([](Screen& s) {
        s.moveCursor(15, 39);
        s.printText("XYZ", ItemEnd::Stay);  // over the count itself
    });
    progress(20);
    progress(21);
    both([](Screen& s) { s.moveCursor(3, 5); });
    progress(22);
    both([](Screen& s) {
        s.moveCursor(24, 1);
        s.printText("scrolls", ItemEnd::NewLine);  // row 15 moves up to row 14
    });
    counts(23, 30);
    both([](Screen& s) { s.clearScreen(); });
    counts(9999998, 10000001);
    both([](Screen& s) { s.beep(); });
    progress(10000002);
    both([](Screen& s) { printTotalLine(s, 17297280); });
    counts(10000003, 10000006);
}

// The reference writes every count from `from` up, as the plain loop does,
// and is compared with the replay at each of `lasts`.
void expectReplayMatches(std::uint32_t from, const std::vector<float>& lasts) {
    Screen every;
    printTotalLine(every, 22004840);
    ProgressLine everyLine(every);
    std::uint32_t next = from;
    for (float last : lasts) {
        for (; static_cast<float>(next) <= last; ++next) everyLine.write(static_cast<float>(next));
        Screen replayed;
        printTotalLine(replayed, 22004840);
        ProgressLine replayLine(replayed);
        const std::vector<float> replay = progressReplayCounts(last);
        EXPECT_TRUE(std::is_sorted(replay.begin(), replay.end()));
        EXPECT_LE(replay.size(), 20u);
        EXPECT_EQ(replay.back(), last);
        for (float c : replay) replayLine.write(c);
        expectSameScreen(replayed, every, "replay up to " + std::to_string(last));
    }
}

TEST(ProgressReplay, LeavesTheScreenOfEveryCountWritten) {
    expectReplayMatches(0, {0, 5, 9, 10, 1234, 99999, 100000, 123456, 999999});
}

TEST(ProgressReplay, LeavesTheScreenOfEveryCountWrittenBeyond1E7) {
    // No count below 9999999 has a longer text than it, so what the counts
    // before it left is all covered by it: the walk may start there.
    expectReplayMatches(9999999, {9999999, 10000000, 10000004, 10000005, 10000049, 10099999,
                                  11000000, 11000005, 12345678, 16000000, 16777215, 16777216});
}

// The search catches the line up before a failing train and again at its
// end: two replays leave what the second alone leaves.
TEST(ProgressReplay, CatchingUpTwiceIsCatchingUpOnce) {
    const std::pair<float, float> pairs[] = {{0, 5},
                                             {9, 10},
                                             {96, 1234},
                                             {99999, 100000},
                                             {5, 16777216},
                                             {10000004, 10000005},
                                             {999999, 10000049},
                                             {16777215, 16777216},
                                             {123456, 12345678}};
    for (const auto& [first, last] : pairs) {
        Screen once, twice;
        for (Screen* s : {&once, &twice}) printTotalLine(*s, 22004840);
        ProgressLine onceLine(once), twiceLine(twice);
        for (float c : progressReplayCounts(last)) onceLine.write(c);
        for (float c : progressReplayCounts(first)) twiceLine.write(c);
        for (float c : progressReplayCounts(last)) twiceLine.write(c);
        expectSameScreen(twice, once,
                         "up to " + std::to_string(first) + ", then " + std::to_string(last));
    }
}

TEST(ProgressReplay, UnreachableCountIsWrittenAlone) {
    for (float v : {-1.0f, 0.5f, 16777218.0f, 1e20f}) {
        EXPECT_EQ(progressReplayCounts(v), std::vector<float>{v});
    }
}

}  // namespace
}  // namespace wheelfit

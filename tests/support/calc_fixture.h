// A program context on a screen model with scripted keys, for the
// calculation and screen tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/numeric.h"
#include "tests/support/harness.h"

namespace wheelfit::testing {

struct CalcContext : Rig {
    CalcContext() {
        state.piValue = num::piFromArctangent();
        policy.arm();
    }

    void setStock(float leadscrewTpi, std::initializer_list<float> wheels) {
        state.stock.leadscrewUnit.assign(1, 'I');
        state.stock.setLeadscrewTpi(leadscrewTpi);
        int k = 0;
        for (float w : wheels) state.stock.setWheel(++k, w);
        state.stock.wheelCount = static_cast<float>(k);
    }
    // The workshop of the worked examples: 8 tpi, ten wheels 20 to 65.
    void setExampleStock() { setStock(8, {20, 25, 30, 35, 40, 45, 50, 55, 60, 65}); }
    // Wheels of 20, 21, ... teeth.
    void setRunOfWheels(int count) {
        state.stock.leadscrewUnit.assign(1, 'I');
        state.stock.setLeadscrewTpi(8);
        for (int k = 1; k <= count; ++k) state.stock.setWheel(k, static_cast<float>(19 + k));
        state.stock.wheelCount = static_cast<float>(count);
    }

    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        for (int r = 1; r <= kRows; ++r) out.push_back(screen.rowText(r));
        return out;
    }
};

// Everything on a screen a person or a later step could notice.
inline void expectSameScreen(const Screen& actual, const Screen& expected,
                             const std::string& where) {
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kCols; ++c) {
            if (actual.cell(r, c) == expected.cell(r, c)) continue;
            ADD_FAILURE() << where << ": cell " << r << "," << c << " differs; row is \""
                          << actual.rowText(r) << "\", expected \"" << expected.rowText(r) << "\"";
            return;
        }
    }
    EXPECT_EQ(actual.cursorRow(), expected.cursorRow()) << where;
    EXPECT_EQ(actual.cursorCol(), expected.cursorCol()) << where;
    EXPECT_EQ(actual.foreground(), expected.foreground()) << where;
    EXPECT_EQ(actual.currentAttr(), expected.currentAttr()) << where;
    EXPECT_EQ(actual.bellCount(), expected.bellCount()) << where;
    EXPECT_EQ(actual.scrollCount(), expected.scrollCount()) << where;
}

}  // namespace wheelfit::testing

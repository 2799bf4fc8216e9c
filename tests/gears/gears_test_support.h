// Helpers shared by the gear stock tests: whole-screen comparisons, a way into
// the handling state, and the stock of the worked example.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/source_position.h"
#include "tests/support/harness.h"

namespace wheelfit::testing {

using Rows = std::array<std::string, kRows>;

// A screen of empty rows with the given rows (1-based) filled in.
inline Rows rowsWith(std::initializer_list<std::pair<int, std::string>> filled) {
    Rows rows;
    for (const auto& [row, text] : filled) rows[static_cast<std::size_t>(row - 1)] = text;
    return rows;
}

inline void expectScreen(const Screen& screen, const Rows& rows) {
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(screen.rowText(r), rows[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
}

inline void expectSnapshot(const Snapshot& snap, const Rows& rows) {
    for (int r = 1; r <= kRows; ++r) {
        EXPECT_EQ(snap.row(r), rows[static_cast<std::size_t>(r - 1)]) << "row " << r;
    }
}

inline bool screenHasRowStarting(const Screen& screen, std::string_view start) {
    for (int r = 1; r <= kRows; ++r) {
        if (screen.rowText(r).starts_with(start)) return true;
    }
    return false;
}

// Puts the policy in the state of a run that began on the first-run path:
// every later failure prints the report and ends.
inline void enterHandlingState(Rig& rig) {
    EXPECT_THROW(rig.policy.onFailure(kFileNotFound, SourcePosition::current()), Transfer);
    ASSERT_TRUE(rig.policy.handlingFailure());
}

inline void setExampleStock(GearStock& stock) {
    stock.leadscrewUnit = "i";
    stock.slots = {};
    stock.setLeadscrewTpi(8);
    const float wheels[] = {20, 25, 30, 35, 40};
    for (int k = 1; k <= 5; ++k) stock.setWheel(k, wheels[k - 1]);
    stock.wheelCount = 5;
}

// The names in the working directory, to show that no temporary file stays.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace wheelfit::testing

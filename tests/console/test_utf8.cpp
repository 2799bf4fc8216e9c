// The screen texts of the source go through the same strict UTF-8 rules as
// the keys: what the key decoder refuses, the text conversion shows as "?".
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "tests/support/case_names.h"

namespace wheelfit {
namespace {

struct TextCase {
    const char* name;
    std::string utf8;
    std::string cp437;
};

const TextCase kTexts[] = {
    {"ascii", "Gear 40", "Gear 40"},
    {"box drawing", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97", "\xC9\xCD\xBB"},
    {"two bytes", "\xc3\xa9", "\x82"},
    {"no code page 437 equivalent", "\xe2\x82\xac", "?"},
    {"stray continuation", "\x80x", "?x"},
    {"overlong slash", "\xc0\xaf", "??"},
    {"overlong three bytes", "\xe0\x80\xaf", "?"},
    {"encoded surrogate", "\xed\xa0\x80", "?"},
    {"beyond unicode", "\xf4\x90\x80\x80", "?"},
    {"lead beyond unicode", "\xf5\x80", "??"},
    {"cut by ascii", "\xc3x", "?x"},
    {"cut off at the end", "ab\xe2\x95", "ab?"},
};

class TextFromUtf8 : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFromUtf8, FollowsTheStrictRules) {
    EXPECT_EQ(cp437::fromUtf8(GetParam().utf8), GetParam().cp437);
}

INSTANTIATE_TEST_SUITE_P(Table, TextFromUtf8, ::testing::ValuesIn(kTexts), testing::NamedCase{});

}  // namespace
}  // namespace wheelfit

// ReadNumber, which every number option of the tools and the benchmark driver
// goes through: a text that is not wholly one number must be refused and leave
// the value as it was, never read as its leading part or as 0.
#include <climits>
#include <gtest/gtest.h>

#include "tests/support/number_text.h"

namespace {

struct DoubleCase {
    const char* text;
    bool accepted;
    double value;  // when accepted
};

TEST(NumberTextTest, ReadsWholeDecimalNumbersOnly)
{
    const DoubleCase cases[] = {
        {"20.48", true, 20.48}, {"0.1", true, 0.1}, {"-3", true, -3},    {"1e3", true, 1000},
        {"5", true, 5},         {"", false, 0},     {"2x", false, 0},    {"20.48 ", false, 0},
        {" 20.48", false, 0},   {"x", false, 0},    {"1e999", false, 0}, {"inf", false, 0},
        {"nan", false, 0},      {"1,5", false, 0},
    };
    for (const DoubleCase& testCase : cases) {
        double value = -7;
        EXPECT_EQ(ReadNumber(testCase.text, value), testCase.accepted)
            << "\"" << testCase.text << "\"";
        EXPECT_DOUBLE_EQ(value, testCase.accepted ? testCase.value : -7)
            << "\"" << testCase.text << "\"";
    }
}

struct IntCase {
    const char* text;
    bool accepted;
    int value;  // when accepted
};

TEST(NumberTextTest, ReadsWholeIntegersInRangeOnly)
{
    const IntCase cases[] = {
        {"500", true, 500},       {"-2", true, -2},
        {"0", true, 0},           {"2147483647", true, INT_MAX},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},           {"3.5", false, 0},
        {"12abc", false, 0},      {" 4", false, 0},
        {"4 ", false, 0},
    };
    for (const IntCase& testCase : cases) {
        int value = -7;
        EXPECT_EQ(ReadNumber(testCase.text, value), testCase.accepted)
            << "\"" << testCase.text << "\"";
        EXPECT_EQ(value, testCase.accepted ? testCase.value : -7) << "\"" << testCase.text << "\"";
    }
}

TEST(NumberTextTest, RefusesNoText)
{
    double seconds = 1;
    int count = 1;
    EXPECT_FALSE(ReadNumber(nullptr, seconds));
    EXPECT_FALSE(ReadNumber(nullptr, count));
    EXPECT_EQ(seconds, 1);
    EXPECT_EQ(count, 1);
}

}  // namespace

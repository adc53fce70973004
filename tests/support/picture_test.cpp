// CPicture::DescribeDifference is what every picture check says when the
// program drew something else: it must name the first wrong pixel in reading
// order, with x and y the right way round, or a size that differs.
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/picture.h"

namespace {

struct CDifferenceCase {
    const char* name;
    int width;
    int height;
    std::vector<std::pair<int, int>> flipped;  // pixels of the seen picture made white
    const char* expected;
};

const CDifferenceCase differenceCases[] = {
    {"Equal", 5, 3, {}, ""},
    {"OnePixel", 5, 3, {{3, 1}}, "first difference at (3, 1): expected 0x000000, found 0xFFFFFF"},
    {"FirstInReadingOrder",
     5,
     3,
     {{4, 2}, {0, 2}, {2, 1}},
     "first difference at (2, 1): expected 0x000000, found 0xFFFFFF"},
    {"LastPixel", 5, 3, {{4, 2}}, "first difference at (4, 2): expected 0x000000, found 0xFFFFFF"},
    {"OtherSize", 3, 5, {}, "the picture is 3x5, the one expected 5x3"},
};

void PrintTo(const CDifferenceCase& row, std::ostream* out) { *out << row.name; }

class DescribeDifference : public testing::TestWithParam<CDifferenceCase> {};

TEST_P(DescribeDifference, NamesWhatDiffers)
{
    const CDifferenceCase& row = GetParam();
    const CPicture expected(5, 3);
    CPicture seen(row.width, row.height);
    for (const auto& [x, y] : row.flipped)
        seen.Set(x, y, CPicture::white);
    EXPECT_EQ(seen.DescribeDifference(expected), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Pictures, DescribeDifference, testing::ValuesIn(differenceCases),
                         [](const testing::TestParamInfo<CDifferenceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

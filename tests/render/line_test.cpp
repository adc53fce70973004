/*
 * Draws lines with CScreen::DrawLine into a pixel block in memory and checks which pixels changed.
 * Each test starts from a block filled with the paper colour, draws in ink and looks for the ink
 * afterwards. The expected pixels come from a table for chosen lines, and from an integer formula
 * for every pair of points on a 16 by 16 grid. The last test looks at positions in the storage
 * itself, not at coordinates read back through the screen.
 */
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "render/screen.h"
#include "tests/support/block_screen.h"

namespace {

using Pixel = std::pair<int, int>;

const CColor kInk(0xFFFFFFFFu);
const CColor kPaper(0x12345678u);  // a value no line writes, to see what was touched

// A block of its own on a local screen: the rasteriser needs no window.
class Block {
public:
    Block(int w, int h)
        : storage(static_cast<size_t>(w * h), kPaper),
          surface(ScreenOverBlock(storage.data(), w, h))
    {
    }

    // The result is a set, so drawing order is lost and a pixel written twice shows once.
    std::set<Pixel> Inked() const
    {
        std::set<Pixel> inked;
        for (int y = 0; y < surface.height; ++y)
            for (int x = 0; x < surface.width; ++x)
                if (surface.GetPixel(x, y) == kInk)
                    inked.insert({x, y});
        return inked;
    }

    // Every pixel is either ink or untouched paper.
    bool OnlyInkAndPaper() const
    {
        // Scans the storage itself, so a third colour, such as a blend of ink and paper, fails
        // here where Inked() would pass over it.
        return std::all_of(storage.begin(), storage.end(),
                           [](CColor c) { return c == kInk || c == kPaper; });
    }

    // May be refilled in place, but a change of size could move the elements and leave surface
    // pointing at freed memory.
    std::vector<CColor> storage;  // before surface, which points into it
    CScreen surface;
};

struct LineCase {
    int x0, y0, x1, y1;
    std::vector<Pixel> pixels;  // in the order they lie along the line
};

std::ostream& operator<<(std::ostream& out, const LineCase& c)
{
    return out << "(" << c.x0 << ", " << c.y0 << ") -> (" << c.x1 << ", " << c.y1 << ")";
}

using LineCases = testing::TestWithParam<LineCase>;

TEST_P(LineCases, SetsExactlyTheListedPixels)
{
    const LineCase& c = GetParam();
    Block block(16, 16);
    block.surface.DrawLine(c.x0, c.y0, c.x1, c.y1, kInk);

    const std::set<Pixel> expected(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(block.Inked(), expected);
    EXPECT_TRUE(block.OnlyInkAndPaper());
}

// The two (0, 0)-(10, 5) rows: a line and its reverse need not set the same pixels.
INSTANTIATE_TEST_SUITE_P(
    Rasteriser, LineCases,
    testing::Values(
        LineCase{5, 5, 5, 5, {}}, LineCase{2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        LineCase{6, 3, 2, 3, {{6, 3}, {5, 3}, {4, 3}, {3, 3}, {2, 3}}},
        LineCase{4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        LineCase{0, 0, 4, 4, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}},
        LineCase{0, 0, 5, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}}},
        LineCase{0,
                 0,
                 10,
                 5,
                 {{0, 0},
                  {1, 1},
                  {2, 1},
                  {3, 2},
                  {4, 2},
                  {5, 3},
                  {6, 3},
                  {7, 4},
                  {8, 4},
                  {9, 5},
                  {10, 5}}},
        LineCase{10,
                 5,
                 0,
                 0,
                 {{10, 5},
                  {9, 4},
                  {8, 4},
                  {7, 3},
                  {6, 3},
                  {5, 2},
                  {4, 2},
                  {3, 1},
                  {2, 1},
                  {1, 0},
                  {0, 0}}},
        LineCase{0, 0, 3, 7, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}, {3, 6}, {3, 7}}}));

// The k-th pixel of a line: the exact minor coordinate rounded to the nearest
// integer, an exact half rounded away from the start.
std::vector<Pixel> ClosedForm(int x0, int y0, int x1, int y1)
{
    const int ax = std::abs(x1 - x0), ay = std::abs(y1 - y0);
    const int sx = (x1 > x0) - (x1 < x0), sy = (y1 > y0) - (y1 < y0);
    std::vector<Pixel> line;
    if (ax >= ay) {
        // Adding ax before dividing by 2 * ax rounds to nearest, halves up. It works on magnitudes
        // and sy restores the sign afterwards, so a half goes away from the start: (0, 0)-(10, 5)
        // at k = 1 gives (10 + 10) / 20 = 1, pixel (1, 1); the reverse takes that 1 from 5, pixel
        // (9, 4). The test ax > 0 leaves a line of no length empty and avoids dividing by zero.
        for (int k = 0; k <= ax && ax > 0; ++k)
            line.push_back({x0 + sx * k, y0 + sy * ((2 * ay * k + ax) / (2 * ax))});
    } else {
        // Here ay > ax >= 0, so the divisor is not zero.
        for (int k = 0; k <= ay; ++k)
            line.push_back({x0 + sx * ((2 * ax * k + ay) / (2 * ay)), y0 + sy * k});
    }
    return line;
}

// Diagonal neighbours pass; the same pixel twice (distance 0) or a gap (2 or more) does not.
bool Touching(Pixel a, Pixel b)
{
    return std::max(std::abs(a.first - b.first), std::abs(a.second - b.second)) == 1;
}

TEST(Rasteriser, EveryLineOfASmallGridMatchesTheClosedForm)
{
    constexpr int kSide = 16;
    Block block(kSide, kSide);
    for (int from = 0; from < kSide * kSide; ++from) {
        for (int to = 0; to < kSide * kSide; ++to) {
            const int x0 = from % kSide, y0 = from / kSide, x1 = to % kSide, y1 = to / kSide;
            SCOPED_TRACE(testing::Message()
                         << "(" << x0 << ", " << y0 << ") -> (" << x1 << ", " << y1 << ")");
            // The block is shared by all pairs, so ink left from the previous line would count for
            // this one.
            std::fill(block.storage.begin(), block.storage.end(), kPaper);
            block.surface.DrawLine(x0, y0, x1, y1, kInk);

            const std::vector<Pixel> line = ClosedForm(x0, y0, x1, y1);
            const std::set<Pixel> inked = block.Inked();
            ASSERT_EQ(inked, std::set<Pixel>(line.begin(), line.end()));
            ASSERT_TRUE(block.OnlyInkAndPaper());
            // The closed form is empty here, so front() and back() below must not be reached.
            if (from == to) {
                ASSERT_TRUE(inked.empty());
                continue;
            }
            const int count = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
            ASSERT_EQ(static_cast<int>(inked.size()), count);  // so none is set twice
            ASSERT_EQ(line.front(), Pixel(x0, y0));
            ASSERT_EQ(line.back(), Pixel(x1, y1));
            // Walks line and not inked, because the set is sorted by coordinate, not along the
            // line.
            for (size_t k = 1; k < line.size(); ++k)
                ASSERT_TRUE(Touching(line[k - 1], line[k])) << "gap after pixel " << k - 1;
        }
    }
}

TEST(Rasteriser, WritesTheBlockAtXPlusYTimesWidth)
{
    // A block wider than it is high catches a swapped stride.
    Block block(7, 3);
    block.surface.DrawLine(6, 0, 6, 2, kInk);
    block.surface.DrawLine(0, 2, 2, 2, kInk);
    // With width 7, the column x = 6 lies at 6, 6 + 7 and 6 + 14, and the row y = 2 starts at 14.
    for (int i : {6, 13, 20, 14, 15, 16})
        EXPECT_EQ(block.storage[static_cast<size_t>(i)], kInk) << "element " << i;
    EXPECT_EQ(block.Inked().size(), 6u);
}

}  // namespace

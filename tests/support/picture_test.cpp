// CPicture's PNG files: what is written reads back with the same pixels, so a
// picture a test leaves behind, or a frame of a recording, shows exactly what
// the window showed. And CPicture::DescribeDifference, what every picture
// check says when the program drew something else: it must name the first
// wrong pixel in reading order, with x and y the right way round, or a size
// that differs.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/picture.h"

namespace {

// Each test writes into a folder of its own under the temporary folder, and
// removes it with what is in it: another user's run on the same machine, before
// or at the same time, meets none of its files. Base is the test's kind:
// plain, or a row of a table.
template <typename Base = testing::Test> class InTemporaryFolder : public Base {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "/trevane-picture-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "mkdtemp " << pattern << " failed";
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    std::string folder;
};

struct CPngCase {
    const char* name;
    int width;
    int height;
    std::uint32_t (*colour)(int x, int y, int width);
};

// Every value 0..255 in each channel, and the channels apart from each other.
std::uint32_t EveryByte(int x, int y, int width)
{
    const auto i = static_cast<std::uint32_t>(x + y * width);
    return (i & 0xFF) << 16 | ((255 - i) & 0xFF) << 8 | ((i * 7 + 3) & 0xFF);
}

std::uint32_t Checkerboard(int x, int y, int /*width*/)
{
    return (x + y) % 2 == 0 ? CPicture::white : CPicture::black;
}

std::uint32_t OneColour(int /*x*/, int /*y*/, int /*width*/) { return 0x123456; }

const CPngCase pngCases[] = {
    {"OnePixel", 1, 1, OneColour},
    {"OddWidthBlackAndWhite", 7, 5, Checkerboard},
    {"OneRow", 3, 1, EveryByte},
    {"OneColumn", 1, 3, EveryByte},
    {"EveryByteOddWidth", 17, 16, EveryByte},
    {"WindowSize", 640, 480, EveryByte},
};

using PngRoundTrip = InTemporaryFolder<testing::TestWithParam<CPngCase>>;

TEST_P(PngRoundTrip, ReadsBackTheSamePixels)
{
    const CPngCase& c = GetParam();
    CPicture written(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            written.Set(x, y, c.colour(x, y, c.width));

    const std::string path = Path(std::string(c.name) + ".png");
    std::string error;
    ASSERT_TRUE(written.WritePng(path, error)) << error;
    CPicture read;
    ASSERT_TRUE(read.ReadPng(path, error)) << error;
    ASSERT_EQ(read.width, c.width);
    ASSERT_EQ(read.height, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(read.At(x, y), written.At(x, y))
                << "first wrong pixel (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Pictures, PngRoundTrip, testing::ValuesIn(pngCases),
                         [](const testing::TestParamInfo<CPngCase>& info) {
                             return std::string(info.param.name);
                         });

using Png = InTemporaryFolder<>;

TEST_F(Png, ReadingAFileThatIsNotAPngSaysWhich)
{
    const std::string path = Path("not.png");
    std::ofstream(path) << "P1\n1 1\n0\n";
    CPicture picture(2, 2, CPicture::white);
    std::string error;
    EXPECT_FALSE(picture.ReadPng(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(picture, CPicture(2, 2, CPicture::white)) << "a failed read changed the picture";
}

TEST_F(Png, WritingWhereNoFileCanBeSaysWhich)
{
    const std::string path = Path("no-such-folder/picture.png");
    std::string error;
    EXPECT_FALSE(CPicture(1, 1).WritePng(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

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

using DescribeDifference = testing::TestWithParam<CDifferenceCase>;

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

// CPicture::Shrink, how the browser tests read a canvas drawn several device
// pixels a pixel: a picture of whole squares gives back the small one, pixel
// for pixel; one stray pixel in a square, or a size that is no multiple of the
// scale, is named.
struct CShrinkCase {
    const char* name;
    int scale;
    int width;  // of the enlarged picture
    int height;
    std::vector<std::pair<int, int>> stray;  // pixels of the enlarged picture turned grey
    const char* why;                         // empty when it shrinks
};

const CShrinkCase shrinkCases[] = {
    {"ScaleOne", 1, 7, 5, {}, ""},
    {"ScaleTwo", 2, 14, 10, {}, ""},
    {"ScaleThree", 3, 21, 15, {}, ""},
    {"StrayInLastSquare",
     3,
     21,
     15,
     {{20, 14}},
     "the square at (6, 4) holds 0xFFFFFF and, at (20, 14), 0x808080"},
    {"FirstStrayInReadingOrder",
     2,
     14,
     10,
     {{9, 5}, {3, 4}},
     "the square at (1, 2) holds 0x000000 and, at (3, 4), 0x808080"},
    {"WidthNoMultiple", 2, 15, 10, {}, "the picture is 15x10, no whole number of 2x2 squares"},
    {"HeightNoMultiple", 3, 21, 14, {}, "the picture is 21x14, no whole number of 3x3 squares"},
};

void PrintTo(const CShrinkCase& row, std::ostream* out) { *out << row.name; }

using Shrink = testing::TestWithParam<CShrinkCase>;

TEST_P(Shrink, GivesTheSmallPictureOrNamesTheStraySquare)
{
    const CShrinkCase& row = GetParam();
    CPicture small(row.width / row.scale, row.height / row.scale);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            small.Set(x, y, (x + y) % 2 == 0 ? CPicture::white : CPicture::black);
    CPicture large(row.width, row.height);
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < row.width; ++x)
            large.Set(x, y,
                      small.At(x / row.scale < small.width ? x / row.scale : 0,
                               y / row.scale < small.height ? y / row.scale : 0));
    for (const auto& [x, y] : row.stray)
        large.Set(x, y, 0x808080);
    CPicture shrunk;
    std::string why;
    const bool shrinks = large.Shrink(row.scale, shrunk, why);
    EXPECT_EQ(why, row.why);
    EXPECT_EQ(shrinks, std::string(row.why).empty());
    if (shrinks) {
        EXPECT_EQ(shrunk, small);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, Shrink, testing::ValuesIn(shrinkCases),
                         [](const testing::TestParamInfo<CShrinkCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

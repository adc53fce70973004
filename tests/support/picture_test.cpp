// CPicture's PNG files: what is written reads back with the same pixels, so a
// picture a test leaves behind, or a frame of a recording, shows exactly what
// the window showed.
#include <fstream>
#include <gtest/gtest.h>

#include "tests/support/picture.h"

namespace {

std::string TempPath(const std::string& name)
{
    return testing::TempDir() + "/trevane_picture_test_" + name;
}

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

class PngRoundTrip : public testing::TestWithParam<CPngCase> {};

TEST_P(PngRoundTrip, ReadsBackTheSamePixels)
{
    const CPngCase& c = GetParam();
    CPicture written(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            written.Set(x, y, c.colour(x, y, c.width));

    const std::string path = TempPath(std::string(c.name) + ".png");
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

TEST(Png, ReadingAFileThatIsNotAPngSaysWhich)
{
    const std::string path = TempPath("not.png");
    std::ofstream(path) << "P1\n1 1\n0\n";
    CPicture picture(2, 2, CPicture::white);
    std::string error;
    EXPECT_FALSE(picture.ReadPng(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(picture, CPicture(2, 2, CPicture::white)) << "a failed read changed the picture";
}

TEST(Png, WritingWhereNoFileCanBeSaysWhich)
{
    const std::string path = TempPath("no-such-folder/picture.png");
    std::string error;
    EXPECT_FALSE(CPicture(1, 1).WritePng(path, error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace

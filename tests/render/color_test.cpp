#include <SDL_endian.h>
#include <SDL_pixels.h>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "render/color.h"

namespace {

// The bytes in memory are B, G, R, A on either byte order; only the word that
// those bytes make depends on it. Argb() is the value 0xAARRGGBB on both.
TEST(Color, ChannelsLandInBgraByteOrder)
{
    const CColor c(0x12, 0x34, 0x56, 0x78);
    EXPECT_EQ(c.Argb(), 0x78123456u);

    unsigned char bytes[4];
    std::memcpy(bytes, &c, sizeof bytes);
    EXPECT_EQ(bytes[0], 0x56);
    EXPECT_EQ(bytes[1], 0x34);
    EXPECT_EQ(bytes[2], 0x12);
    EXPECT_EQ(bytes[3], 0x78);

    // The same four bytes read as a native word: ARGB8888 on a little-endian
    // processor, BGRA8888 on a big-endian one, which is what
    // SDL_PIXELFORMAT_BGRA32 stands for on each.
    Uint32 word;
    std::memcpy(&word, &c, sizeof word);
    EXPECT_EQ(word, SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0x78123456u : 0x56341278u);
    EXPECT_EQ(static_cast<Uint32>(SDL_PIXELFORMAT_BGRA32),
              static_cast<Uint32>(SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ARGB8888
                                                                  : SDL_PIXELFORMAT_BGRA8888));
}

TEST(Color, DefaultIsOpaqueBlack) { EXPECT_EQ(CColor().Argb(), 0xFF000000u); }

// The word is a value, not the bytes: the same channels on either byte order,
// and the bytes in memory B, G, R, A all the same.
TEST(Color, WordConstructorKeepsTheWord)
{
    const CColor c(0x80FF4020u);
    EXPECT_EQ(c.Argb(), 0x80FF4020u);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.r, 0xFF);
    EXPECT_EQ(c.g, 0x40);
    EXPECT_EQ(c.b, 0x20);
    unsigned char bytes[4];
    std::memcpy(bytes, &c, sizeof bytes);
    EXPECT_EQ((std::vector<int>{bytes[0], bytes[1], bytes[2], bytes[3]}),
              (std::vector<int>{0x20, 0x40, 0xFF, 0x80}));
}

TEST(Color, ChannelConstructorKeepsTheLowEightBits)
{
    EXPECT_EQ(CColor(0x1FF, 0x100, -1, 0x2FE).Argb(), 0xFEFF00FFu);
}

TEST(Color, TheProgramsTwoColours)
{
    EXPECT_EQ(CColor(0, 0, 0, 255).Argb(), 0xFF000000u);
    EXPECT_EQ(CColor(255, 255, 255, 255).Argb(), 0xFFFFFFFFu);
}

}  // namespace

#include <SDL_endian.h>
#include <cstring>
#include <gtest/gtest.h>

#include "render/color.h"

namespace {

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

    // On a little-endian machine the same four bytes are the ARGB8888 word.
    Uint32 word;
    std::memcpy(&word, &c, sizeof word);
    EXPECT_EQ(SDL_SwapLE32(word), 0x78123456u);
}

TEST(Color, DefaultIsOpaqueBlack) { EXPECT_EQ(CColor().Argb(), 0xFF000000u); }

TEST(Color, WordConstructorKeepsTheWord)
{
    const CColor c(0x80FF4020u);
    EXPECT_EQ(c.Argb(), 0x80FF4020u);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.r, 0xFF);
    EXPECT_EQ(c.g, 0x40);
    EXPECT_EQ(c.b, 0x20);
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

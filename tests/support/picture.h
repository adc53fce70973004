// CPicture is a picture read back from a window or from a file: width x height
// words 0x00RRGGBB, rows from the top. The end-to-end tests compare the
// program's window with a reference stored as a plain PBM, and write what they
// saw as PNG so that a person can look at it; recorded frames are PNG too.
// The PNG functions live in picture_png.cpp, with libpng (trevane_picture_png).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPicture {
public:
    static constexpr std::uint32_t black = 0x000000;
    static constexpr std::uint32_t white = 0xFFFFFF;

    CPicture() = default;
    CPicture(int width, int height, std::uint32_t fill = black);

    std::uint32_t At(int x, int y) const { return pixels[Index(x, y)]; }
    void Set(int x, int y, std::uint32_t rgb) { pixels[Index(x, y)] = rgb; }
    bool operator==(const CPicture& other) const;
    bool operator!=(const CPicture& other) const { return !(*this == other); }

    // A colour as the messages about pictures write it: 0xRRGGBB.
    static std::string Hex(std::uint32_t rgb);

    // Empty when this picture equals expected; otherwise what differs: the
    // sizes, or the first wrong pixel in reading order, with the colour
    // expected there and the one found.
    std::string DescribeDifference(const CPicture& expected) const;

    // True when every pixel is pure black or pure white.
    bool IsBlackAndWhite() const;

    // This picture made scale times smaller, one pixel for each scale x scale
    // square, when it is such squares of one colour each; otherwise false,
    // with why: a size that is no multiple of scale, or the first square in
    // reading order that holds two colours, with where and both of them.
    bool Shrink(int scale, CPicture& shrunk, std::string& why) const;

    // Plain PBM (P1), one text line per row of pixels. The digits follow the
    // format: 0 is white, 1 is black. Reading accepts any whitespace layout
    // and comments; every pixel read is pure white or pure black.
    bool ReadPbm(const std::string& path, std::string& error);
    // Only a black-and-white picture can be written: anything else is an error.
    bool WritePbm(const std::string& path, std::string& error) const;
    // 8-bit RGB PNG, exact colours, through libpng. Reading converts any PNG
    // to 8-bit RGB.
    bool ReadPng(const std::string& path, std::string& error);
    bool WritePng(const std::string& path, std::string& error) const;

    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(x) + static_cast<std::size_t>(y) * width;
    }
};

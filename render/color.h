// CColor is one 32-bit pixel of the screen's block. Its bytes in memory are
// B, G, R, A on every processor: the layout of SDL_PIXELFORMAT_BGRA32, which
// names the bytes, so the block uploads without conversion. Read from memory
// as a 32-bit word the four bytes are 0xAARRGGBB (ARGB8888) on a little-endian
// processor and 0xBBGGRRAA (BGRA8888) on a big-endian one. Argb() and
// CColor(Uint32) take the value 0xAARRGGBB on both: they shift channels and
// never reinterpret the bytes.
#pragma once

#include <SDL_stdinc.h>

class CColor {
public:
    CColor() : b(0), g(0), r(0), a(255) {}

    // Channels in the order red, green, blue, alpha; each keeps its low 8 bits.
    CColor(int red, int green, int blue, int alpha)
        : b(static_cast<Uint8>(blue)), g(static_cast<Uint8>(green)), r(static_cast<Uint8>(red)),
          a(static_cast<Uint8>(alpha))
    {
    }

    explicit CColor(Uint32 argb)
        : b(static_cast<Uint8>(argb)), g(static_cast<Uint8>(argb >> 8)),
          r(static_cast<Uint8>(argb >> 16)), a(static_cast<Uint8>(argb >> 24))
    {
    }

    Uint32 Argb() const
    {
        return static_cast<Uint32>(a) << 24 | static_cast<Uint32>(r) << 16 |
               static_cast<Uint32>(g) << 8 | static_cast<Uint32>(b);
    }

    bool operator==(CColor other) const { return Argb() == other.Argb(); }
    bool operator!=(CColor other) const { return !(*this == other); }

    Uint8 b;
    Uint8 g;
    Uint8 r;
    Uint8 a;
};

static_assert(sizeof(CColor) == 4, "a CColor is one 32-bit pixel of the block");

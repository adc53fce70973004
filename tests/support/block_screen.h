// A CScreen over a plain block of pixels that the caller owns, with no window:
// drawing code never needs SDL. The rasteriser's tests and its benchmark draw
// on one, and the leaf recorder redraws a leaf on one to see whether it gives
// the frame that was presented.
#pragma once

#include "render/screen.h"

// pixels holds width x height colours, rows from the top. Window, renderer and
// texture are null: nothing drawn on a block is presented, and CScreen's
// constructor leaves them unset on a screen that is not the global one.
inline CScreen ScreenOverBlock(CColor* pixels, int width, int height)
{
    CScreen block;
    block.width = width;
    block.height = height;
    block.window = nullptr;
    block.renderer = nullptr;
    block.texture = nullptr;
    block.pixels = pixels;
    return block;
}

// The line rasteriser: an integer error-term (Bresenham-type) walk with its own
// loops for horizontal and vertical lines. It writes the block only; the caller
// decides when to present.
#include <cstdlib>

#include "render/screen.h"

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

void CScreen::DrawLine(int x0, int y0, int x1, int y1, CColor c)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int sx = Sign(dx);
    const int sy = Sign(dy);
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);

    // Horizontal. With dx = 0 too, sx is 0 and a zero-length line sets nothing.
    if (ay == 0) {
        for (int x = x0; x != x1 + sx; x += sx)
            pixels[x + y0 * width] = c;
        return;
    }

    // Vertical.
    if (ax == 0) {
        for (int y = y0; y != y1 + sy; y += sy)
            pixels[x0 + y * width] = c;
        return;
    }

    // x-major, the exact diagonal included. The error term is raised before the
    // pixel is set, but the minor step takes effect from the next pixel on; a
    // tie (err == 0) steps the minor axis.
    if (ax >= ay) {
        int err = -ax;
        for (int x = x0, y = y0; x != x1 + sx; x += sx) {
            err += 2 * ay;
            pixels[x + y * width] = c;
            if (err >= 0) {
                y += sy;
                err -= 2 * ax;
            }
        }
        return;
    }

    // y-major: the same walk with the axes swapped.
    int err = -ay;
    for (int x = x0, y = y0; y != y1 + sy; y += sy) {
        err += 2 * ax;
        pixels[x + y * width] = c;
        if (err >= 0) {
            x += sx;
            err -= 2 * ay;
        }
    }
}

/*
 * Replays the Koch drawing in this process and notes, for each pixel, the leaf count at which it
 * was first seen white. Record sets up the screen and runs DrawKoch, whose pauses reach OnPause
 * through the SDL_Delay defined here. MatchingLeafCount then needs only those notes to place a
 * picture in the animation, so Record has to succeed first.
 */
#include "tests/e2e/koch_prefixes.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/koch.h"
#include "render/screen.h"

namespace {

// SDL_Delay has a fixed C signature, so it finds the object through this pointer. It is set only
// while DrawKoch runs; at other times SDL_Delay really sleeps.
CKochPrefixes* recording = nullptr;

const Uint32 opaqueBlack = 0xFF000000;
const Uint32 opaqueWhite = 0xFFFFFFFF;

std::string PixelName(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

// Every pause of the animation comes here instead of sleeping in libSDL2.
extern "C" void SDL_Delay(Uint32 ms)
{
    if (recording != nullptr)
        recording->OnPause();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool CKochPrefixes::Record(std::string& error)
{
    // Must come before screen.Init, since SDL reads both variables while it sets up.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    // The same set-up as the program's main; a failing SDL call ends this
    // process with the program's report line.
    screen.Init("Trevane 2", 640, 480);
    screen.CreateBuffer();
    screen.Clear(CColor(0, 0, 0, 255));

    width = screen.width;
    height = screen.height;
    whiteAfter.assign(static_cast<std::size_t>(width) * height, never);
    leafCount = 0;
    fault.clear();
    // A fault found here survives the drawing, because OnPause skips its scan once fault is set.
    for (int i = 0; i < width * height; ++i)
        if (screen.pixels[i].Argb() != opaqueBlack)
            fault = "the cleared block is not all opaque black";

    recording = this;
    DrawKoch(CVector2(0, 240), CVector2(639, 240), 0);
    recording = nullptr;
    screen.Close();

    error = fault;
    return fault.empty();
}

void CKochPrefixes::OnPause()
{
    // Counted before the scan, so pixels of the first leaf get 1 and 0 is left for the cleared
    // block.
    ++leafCount;
    for (int i = 0; i < width * height && fault.empty(); ++i) {
        const Uint32 word = screen.pixels[i].Argb();
        if (word == opaqueWhite && whiteAfter[i] == never)
            whiteAfter[i] = leafCount;
        else if (word == opaqueBlack && whiteAfter[i] != never)
            fault = "pixel " + PixelName(i % width, i / width) + " turned black again at leaf " +
                    std::to_string(leafCount);
        else if (word != opaqueWhite && word != opaqueBlack)
            fault = "pixel " + PixelName(i % width, i / width) +
                    " is neither opaque black nor opaque white";
    }
}

int CKochPrefixes::MatchingLeafCount(const CPicture& picture, std::string& why) const
{
    if (picture.width != width || picture.height != height) {
        why = "the picture is " + std::to_string(picture.width) + "x" +
              std::to_string(picture.height) + ", the block " + std::to_string(width) + "x" +
              std::to_string(height);
        return -1;
    }
    // Every white pixel needs at least its leaf; every black one allows at most
    // the leaf before its own.
    int atLeast = 0;
    // A pixel that no leaf draws holds never, far above leafCount, so being black it doesn't lower
    // this limit.
    int atMost = leafCount;
    int atLeastPixel = -1;
    int atMostPixel = -1;
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t rgb = picture.pixels[i];
        if (rgb == CPicture::white && whiteAfter[i] == never) {
            why = "pixel " + PixelName(i % width, i / width) + " is white, but no leaf draws it";
            return -1;
        }
        if (rgb == CPicture::white && whiteAfter[i] > atLeast) {
            atLeast = whiteAfter[i];
            atLeastPixel = i;
        } else if (rgb == CPicture::black && whiteAfter[i] - 1 < atMost) {
            atMost = whiteAfter[i] - 1;
            atMostPixel = i;
        } else if (rgb != CPicture::white && rgb != CPicture::black) {
            why = "pixel " + PixelName(i % width, i / width) + " is neither black nor white";
            return -1;
        }
    }
    // White from leaf 7 and black until leaf 10 give 7 and 9, so the result is 7. White from 12
    // with that same black pixel gives 12 > 9: no match. Both pixel indexes are set by then, as
    // atLeast can't exceed the initial leafCount.
    if (atLeast > atMost) {
        why = "pixel " + PixelName(atLeastPixel % width, atLeastPixel / width) + " of leaf " +
              std::to_string(atLeast) + " is white, but pixel " +
              PixelName(atMostPixel % width, atMostPixel / width) + " of leaf " +
              std::to_string(atMost + 1) + " is still black";
        return -1;
    }
    return atLeast;
}

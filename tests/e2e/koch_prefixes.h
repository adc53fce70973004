// CKochPrefixes knows every picture the animation can show: the cleared block,
// and the block after each of its leaves. It runs the program's own DrawKoch
// in this process on SDL's dummy video driver with the software renderer,
// where this executable's SDL_Delay (which the linker prefers to libSDL2's)
// looks at the block at every pause instead of sleeping. The end-to-end tests
// use it to tell whether a frame read back from the real window is the curve
// drawn up to some leaf and nothing else.
#pragma once

#include <string>
#include <vector>

#include "tests/support/picture.h"

class CKochPrefixes {
public:
    // Draws the whole curve; false (with the reason) when SDL cannot be set up
    // or the block ever holds anything but a growing white curve on black.
    bool Record(std::string& error);

    int LeafCount() const { return leafCount; }

    // The smallest k such that the picture is exactly the block after k leaves:
    // white where a leaf up to k drew, black elsewhere. -1 when there is none,
    // with the first pixel that rules it out in why.
    int MatchingLeafCount(const CPicture& picture, std::string& why) const;

    // Called at every pause of the animation while Record runs.
    void OnPause();

private:
    static constexpr int never = 1 << 30;

    int width = 0;
    int height = 0;
    std::vector<int> whiteAfter;  // per pixel: the leaf count from which it is white
    int leafCount = 0;
    std::string fault;
};

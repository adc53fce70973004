// CKochPrefixes knows every picture the animation can show: the cleared block,
// and the block after each of its leaves. It records the program's own
// DrawKoch in this process with CLeafRecorder, on SDL's dummy video driver
// with the software renderer. The reference checks use it to compare the
// finished block with tests/data/koch.pbm, the end-to-end tests to tell whether
// a frame read back from the real window is the curve drawn up to some leaf
// and nothing else.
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

    // The block after the last leaf, white on black.
    CPicture Finished() const;

private:
    static constexpr int never = 1 << 30;

    int width = 0;
    int height = 0;
    std::vector<int> whiteAfter;  // per pixel: the leaf count from which it is white
    int leafCount = 0;
};

// How CLeafRecorder finds a leaf's line in the frame it was presented in: a
// search over the pixels that turned white, for the one line from the last
// end point that gives exactly that frame.
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "render/screen.h"
#include "tests/support/block_screen.h"
#include "tests/support/leaf_recorder.h"

namespace {

const CColor opaqueWhite(255, 255, 255, 255);

}  // namespace

// Draws from the last end point to (x, y) on scratch, which holds the previous
// frame, and tells whether that gives the frame just presented. Scratch then
// holds the previous frame again, or, on a match, the frame.
bool CLeafRecorder::LineToGivesFrame(int x, int y)
{
    CScreen drawn = ScreenOverBlock(scratch.data(), screen.width, screen.height);
    drawn.DrawLine(endX, endY, x, y, opaqueWhite);
    if (scratch == frame)
        return true;
    scratch = previous;
    return false;
}

// The leaf starts where the last one ended; its end is the one newly white
// pixel from which a line gives exactly the frame that was presented.
void CLeafRecorder::RecoverLeaf()
{
    std::vector<std::pair<int, int>> fresh;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == previous[i])
            continue;
        if (frame[i] != opaqueWhite) {
            scratch = frame;  // go on from the frame as it is
            return Fault("a pixel changed to something other than white");
        }
        fresh.emplace_back(static_cast<int>(i) % screen.width, static_cast<int>(i) / screen.width);
        whiteFromLeaf[i] = static_cast<int>(pauses.size()) + 1;
    }
    if (fresh.empty()) {
        drewSomething.push_back(false);
        leaves.push_back({endX, endY, endX, endY});
        return;
    }
    // The end is the fresh pixel farthest from the start, but for a rasteriser
    // that gets it wrong: try that one first, then the others.
    const auto distance = [this](const std::pair<int, int>& p) {
        return std::abs(p.first - endX) + std::abs(p.second - endY);
    };
    std::stable_sort(fresh.begin(), fresh.end(),
                     [&](const auto& a, const auto& b) { return distance(a) > distance(b); });
    for (const auto& [x, y] : fresh) {
        if (LineToGivesFrame(x, y)) {
            drewSomething.push_back(true);
            leaves.push_back({endX, endY, x, y});
            endX = x;
            endY = y;
            return;
        }
    }
    scratch = frame;
    Fault("the frame is not the last one plus one line from the last end point");
}

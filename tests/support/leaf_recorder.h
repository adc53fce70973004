// CLeafRecorder runs the program's own DrawKoch in this process and recovers,
// from the frames it presents, the line of every leaf: the truncated end
// points that DrawKoch hands to the rasteriser. The curve test, the reference
// checks and trevane_koch_leaves (which writes tests/data/koch-leaves.txt) use it.
//
// It needs a screen that is set up (Init and CreateBuffer) on a renderer that
// can read its frames back: the in-process tests' dummy video driver with the
// software renderer. An executable that links it takes over SDL_Delay and
// SDL_RenderPresent (the linker prefers the definitions in leaf_recorder_sdl.cpp
// to libSDL2's), and SDL_PumpEvents to note when it is called: while a
// recording runs, a pause looks at the frame just presented instead of
// sleeping, so a whole run takes no time. Otherwise all three do what SDL's
// own do.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/vector2.h"
#include "render/color.h"

class CLeafRecorder {
public:
    struct Leaf {
        int x0, y0, x1, y1;
        bool operator==(const Leaf& o) const
        {
            return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        }
        bool operator!=(const Leaf& o) const { return !(*this == o); }
    };

    // Clears and presents the block, then draws the curve from p0 to p1 on it.
    // Every frame must be the one before plus one white line from where the
    // last leaf ended; anything else is a fault.
    void Record(CVector2 p0, CVector2 p1);

    // The program's own run, in this process: sets the screen up as main does
    // (640 x 480, on SDL's dummy video driver with the software renderer),
    // records the curve from (0, 240) to (639, 240) and closes the screen
    // again; screen.width and screen.height keep their values. A failing SDL
    // call ends this process with the program's report line.
    void RecordTheProgramsCurve();

    // What the recording saw, one entry per pause. A leaf whose end points
    // truncate to one pixel draws nothing: it starts and ends where the last
    // one ended.
    std::vector<Leaf> leaves;
    std::vector<bool> drewSomething;
    std::vector<std::uint32_t> pauses;  // each pause's milliseconds
    std::vector<int> presentsBeforePause;
    int presentsSincePause = 0;  // after the last pause: should stay 0
    std::string calls;           // in order: P a present, D a pause, U a pump
    // Per pixel of the block: how many leaves had been shown when it turned
    // white, 0 if it never did.
    std::vector<int> whiteFromLeaf;
    std::vector<std::string> faults;

    // The leaves list: '#' comment lines, then one leaf a line, "x0 y0 x1 y1".
    static void WriteList(std::ostream& out, const std::vector<Leaf>& leaves);
    static bool ReadList(const std::string& path, std::vector<Leaf>& leaves, std::string& error);

    // The recording under way, for the SDL overrides; null between recordings.
    static CLeafRecorder* active;

    // Called from SDL_RenderPresent, SDL_Delay and SDL_PumpEvents while recording.
    void OnPresent()
    {
        ++presentsSincePause;
        calls += 'P';
    }
    void OnPause(std::uint32_t ms);
    void OnPump() { calls += 'U'; }

private:
    void ReadFrame(std::vector<CColor>& into);
    bool LineToGivesFrame(int x, int y);
    void RecoverLeaf();
    void Fault(const std::string& what);

    // Frames as read back in the block's own layout (B, G, R, A in memory).
    std::vector<CColor> frame;     // the frame just presented
    std::vector<CColor> previous;  // the frame presented before it
    std::vector<CColor> scratch;   // the previous frame, to draw a candidate line on
    int endX = 0;                  // where the last leaf ended
    int endY = 0;
};

std::ostream& operator<<(std::ostream& out, const CLeafRecorder::Leaf& leaf);

// The curve as it is presented, frame by frame, on the real screen with SDL's
// software renderer. This executable defines SDL_Delay, SDL_RenderPresent and
// SDL_PumpEvents itself (the linker prefers them to libSDL2's): the pause
// records the frame just presented instead of sleeping 20 ms, so a whole run
// takes no time, and all three note the order of the calls.
#include <SDL.h>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/koch.h"
#include "render/screen.h"

namespace {

struct Leaf {
    int x0, y0, x1, y1;
    bool operator==(const Leaf& o) const
    {
        return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
    }
};

std::ostream& operator<<(std::ostream& out, const Leaf& l)
{
    return out << "(" << l.x0 << ", " << l.y0 << ")-(" << l.x1 << ", " << l.y1 << ")";
}

constexpr Uint32 kBlack = 0xFF000000u;
constexpr Uint32 kWhite = 0xFFFFFFFFu;

// What the pauses saw. Each frame is checked as it arrives against the one
// before, and the leaf that turns one into the other is recovered from them.
struct Recorder {
    bool active = false;
    int presents = 0;   // since the last pause
    std::string calls;  // P a present, D a pause, U a pump, in order
    std::vector<Uint32> pauses;
    std::vector<int> presentsBeforePause;
    std::vector<Leaf> leaves;  // recovered; an empty leaf drew nothing
    std::vector<bool> drewSomething;
    std::vector<std::string> faults;
    std::vector<Uint32> previous;  // the frame presented before this one
    int endX = 0, endY = 0;        // where the last leaf ended
} recorder;

std::vector<Uint32> PresentedFrame()
{
    std::vector<Uint32> frame(static_cast<size_t>(screen.width * screen.height));
    if (SDL_RenderReadPixels(screen.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.data(),
                             screen.width * 4) != 0)
        recorder.faults.push_back(std::string("cannot read the frame: ") + SDL_GetError());
    return frame;
}

void Fault(const std::string& what)
{
    recorder.faults.push_back("after leaf " + std::to_string(recorder.pauses.size()) + ": " + what);
}

// Draws from the last end point to (x, y) on a copy of the previous frame.
std::vector<Uint32> WithLineTo(int x, int y)
{
    std::vector<Uint32> expected = recorder.previous;
    CScreen scratch;
    scratch.width = screen.width;
    scratch.height = screen.height;
    scratch.pixels = reinterpret_cast<CColor*>(expected.data());
    scratch.DrawLine(recorder.endX, recorder.endY, x, y, CColor(kWhite));
    return expected;
}

// The leaf starts where the last one ended; its end is the one newly white
// pixel from which a line gives exactly the frame that was presented.
void RecoverLeaf(const std::vector<Uint32>& frame)
{
    std::vector<std::pair<int, int>> fresh;
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i] == recorder.previous[i])
            continue;
        if (frame[i] != kWhite)
            return Fault("a pixel changed to something other than white");
        fresh.push_back({static_cast<int>(i) % screen.width, static_cast<int>(i) / screen.width});
    }
    if (fresh.empty()) {
        recorder.drewSomething.push_back(false);
        recorder.leaves.push_back({recorder.endX, recorder.endY, recorder.endX, recorder.endY});
        return;
    }
    for (const auto& [x, y] : fresh) {
        if (WithLineTo(x, y) == frame) {
            recorder.drewSomething.push_back(true);
            recorder.leaves.push_back({recorder.endX, recorder.endY, x, y});
            recorder.endX = x;
            recorder.endY = y;
            return;
        }
    }
    Fault("the frame is not the last one plus one line from the last end point");
}

}  // namespace

extern "C" void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer)
{
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    ++recorder.presents;
    if (recorder.active)
        recorder.calls += 'P';
}

extern "C" void SDLCALL SDL_PumpEvents(void)
{
    using Pump = void (*)();
    static const auto real = reinterpret_cast<Pump>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
    real();
    if (recorder.active)
        recorder.calls += 'U';
}

extern "C" void SDLCALL SDL_Delay(Uint32 ms)
{
    if (!recorder.active) {
        using Delay = void (*)(Uint32);
        static const auto real = reinterpret_cast<Delay>(dlsym(RTLD_NEXT, "SDL_Delay"));
        return real(ms);
    }
    recorder.calls += 'D';
    const std::vector<Uint32> frame = PresentedFrame();
    if (frame != std::vector<Uint32>(reinterpret_cast<Uint32*>(screen.pixels),
                                     reinterpret_cast<Uint32*>(screen.pixels) + frame.size()))
        Fault("the presented frame is not the block");
    RecoverLeaf(frame);
    recorder.pauses.push_back(ms);
    recorder.presentsBeforePause.push_back(recorder.presents);
    recorder.presents = 0;
    recorder.previous = frame;
}

namespace {

class KochTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        screen.Init("Trevane 2 test", 640, 480);
        screen.CreateBuffer();
    }
    static void TearDownTestSuite() { screen.Close(); }
    void TearDown() override { maxDepth = 5; }

    // Runs the curve on a cleared, presented block and returns its leaves.
    static std::vector<Leaf> Run(int depth, CVector2 p0 = CVector2(0, 240),
                                 CVector2 p1 = CVector2(639, 240))
    {
        maxDepth = depth;
        screen.Clear(CColor(0, 0, 0, 255));
        screen.Present();
        recorder = Recorder();
        recorder.previous = PresentedFrame();
        recorder.endX = static_cast<int>(p0.x);
        recorder.endY = static_cast<int>(p0.y);
        recorder.active = true;
        DrawKoch(p0, p1, 0);
        recorder.active = false;
        for (const std::string& fault : recorder.faults)
            ADD_FAILURE() << fault;
        return recorder.leaves;
    }

    // Each leaf is presented, then paused after, then the window system's
    // events are let in: a window manager's ping is answered while the curve
    // grows.
    static void ExpectPresentPauseAndPumpPerLeaf(size_t leaves)
    {
        std::string expected;
        for (size_t i = 0; i < leaves; ++i)
            expected += "PDU";
        EXPECT_EQ(recorder.calls, expected);
        EXPECT_EQ(recorder.pauses.size(), leaves);
        EXPECT_EQ(recorder.pauses, std::vector<Uint32>(leaves, 20u));
        EXPECT_EQ(recorder.presentsBeforePause, std::vector<int>(leaves, 1));
        EXPECT_EQ(recorder.presents, 0) << "presented after the last pause";
    }
};

TEST_F(KochTest, DepthZeroIsTheBaseLine)
{
    for (int depth : {0, -1}) {
        EXPECT_EQ(Run(depth), (std::vector<Leaf>{{0, 240, 639, 240}})) << "maxDepth " << depth;
        ExpectPresentPauseAndPumpPerLeaf(1);
    }
}

TEST_F(KochTest, DepthOneTruncatesTheApex)
{
    EXPECT_EQ(
        Run(1),
        (std::vector<Leaf>{
            {0, 240, 213, 240}, {213, 240, 319, 55}, {319, 55, 426, 240}, {426, 240, 639, 240}}));
    ExpectPresentPauseAndPumpPerLeaf(4);
}

// Lines six and seven meet at (213.0, 117.02438): a sine one unit in the last
// place more negative would move that point to (212, 117).
TEST_F(KochTest, DepthTwoDrawsSixteenLinesInOrder)
{
    EXPECT_EQ(Run(2), (std::vector<Leaf>{{0, 240, 71, 240},
                                         {71, 240, 106, 178},
                                         {106, 178, 142, 240},
                                         {142, 240, 213, 240},
                                         {213, 240, 248, 178},
                                         {248, 178, 213, 117},
                                         {213, 117, 284, 117},
                                         {284, 117, 319, 55},
                                         {319, 55, 355, 117},
                                         {355, 117, 426, 117},
                                         {426, 117, 390, 178},
                                         {390, 178, 426, 240},
                                         {426, 240, 497, 240},
                                         {497, 240, 532, 178},
                                         {532, 178, 568, 240},
                                         {568, 240, 639, 240}}));
    ExpectPresentPauseAndPumpPerLeaf(16);
}

TEST_F(KochTest, DepthFiveDrawsTheWholeCurveLeafByLeaf)
{
    const std::vector<Leaf> leaves = Run(5);
    ExpectPresentPauseAndPumpPerLeaf(1024);
    ASSERT_EQ(leaves.size(), 1024u);

    EXPECT_EQ(std::vector<Leaf>(leaves.begin(), leaves.begin() + 4),
              (std::vector<Leaf>{
                  {0, 240, 2, 240}, {2, 240, 3, 237}, {3, 237, 5, 240}, {5, 240, 7, 240}}));
    EXPECT_EQ(leaves[511], (Leaf{318, 57, 319, 55}));
    EXPECT_EQ(leaves[512], (Leaf{319, 55, 320, 57}));
    EXPECT_EQ(leaves.back().x1, 639);
    EXPECT_EQ(leaves.back().y1, 240);
    for (size_t k = 0; k < leaves.size(); ++k) {
        const Leaf& l = leaves[k];
        EXPECT_TRUE(recorder.drewSomething[k]) << "leaf " << k << " " << l;
        for (auto [x, y] : {std::pair(l.x0, l.y0), std::pair(l.x1, l.y1)}) {
            EXPECT_TRUE(x >= 0 && x <= 639 && y >= 55 && y <= 240) << "leaf " << k << " " << l;
        }
    }
}

TEST_F(KochTest, ALeafWithinOnePixelDrawsNothingButIsStillShown)
{
    const std::vector<Leaf> leaves = Run(1, CVector2(10.2f, 20.1f), CVector2(10.9f, 20.4f));
    ASSERT_EQ(leaves.size(), 4u);
    for (size_t k = 0; k < leaves.size(); ++k)
        EXPECT_FALSE(recorder.drewSomething[k]) << "leaf " << k;
    ExpectPresentPauseAndPumpPerLeaf(4);
    for (int i = 0; i < screen.width * screen.height; ++i)
        ASSERT_EQ(screen.pixels[i].Argb(), kBlack) << "element " << i;
}

// Pumping moves events into SDL's queue but takes none: a close request
// made during the animation is still there for the display loop.
TEST_F(KochTest, AQuitRequestedBeforeTheCurveIsStillQueuedAfterIt)
{
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
    Run(2);
    ExpectPresentPauseAndPumpPerLeaf(16);
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace

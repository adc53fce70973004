// The curve as it is presented, frame by frame, on the real screen with SDL's
// software renderer. CLeafRecorder takes over SDL_Delay in this executable:
// each pause recovers the leaf just presented instead of sleeping 20 ms, so a
// whole run takes no time; it also notes the order of presents, pauses and
// pumps.
#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/koch.h"
#include "render/screen.h"
#include "tests/support/leaf_recorder.h"

namespace {

using Leaf = CLeafRecorder::Leaf;

constexpr std::uint32_t kBlack = 0xFF000000u;
const char* const leavesPath = TREVANE_LEAVES_PATH;

CLeafRecorder recorder;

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
        recorder.Record(p0, p1);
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
        EXPECT_EQ(recorder.pauses, std::vector<std::uint32_t>(leaves, 20u));
        EXPECT_EQ(recorder.presentsBeforePause, std::vector<int>(leaves, 1));
        EXPECT_EQ(recorder.presentsSincePause, 0) << "presented after the last pause";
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

// The checked-in list is the curve as drawn where its picture is the
// reference: float arithmetic that rounds differently (a fused multiply-add,
// wider intermediates) moves some leaf end points by a pixel.
TEST_F(KochTest, LeavesAreTheCheckedInList)
{
    std::vector<Leaf> expected;
    std::string error;
    ASSERT_TRUE(CLeafRecorder::ReadList(leavesPath, expected, error))
        << error << "\nMake it deliberately with scripts/regenerate-leaves.";
    ASSERT_EQ(expected.size(), 1024u) << leavesPath;

    const std::vector<Leaf> found = Run(5);
    ASSERT_EQ(found.size(), expected.size());
    const int shown = 20;
    int differing = 0;
    std::ostringstream listing;
    for (size_t k = 0; k < found.size(); ++k) {
        if (found[k] == expected[k])
            continue;
        if (++differing <= shown)
            listing << "\n  leaf " << k << ": expected " << expected[k] << ", found " << found[k];
    }
    EXPECT_EQ(differing, 0)
        << differing << " of 1024 leaves differ from " << leavesPath
        << " (leaves count from 0):" << listing.str() << (differing > shown ? "\n  ..." : "")
        << "\nIf the curve was changed on purpose, run scripts/regenerate-leaves.";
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

// Pumping drops only the kinds of event the program never reads: a close
// request made during the animation is still there for the display loop.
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

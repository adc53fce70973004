// A whole run of the real trevane2 in a private X server, ended in each phase
// by each of the two ways a desktop ends it: a window manager's close request
// and SIGTERM. Every run takes the full animation, at least 1024 x 20 ms, so
// the rows run as separate CTest tests that overlap.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/koch_prefixes.h"
#include "tests/support/program_run.h"

namespace {

struct CEndCase {
    const char* name;
    CEnding ending;
    CPhase phase;
};

const CEndCase endCases[] = {
    {"CloseRequestDuringAnimation", CEnding::CloseRequest, CPhase::Animation},
    {"SigtermDuringAnimation", CEnding::Sigterm, CPhase::Animation},
    {"CloseRequestInDisplayPhase", CEnding::CloseRequest, CPhase::Display},
    {"SigtermInDisplayPhase", CEnding::Sigterm, CPhase::Display},
};

void ExpectFixedSizeWindow(CProgramRun& run)
{
    EXPECT_EQ(run.client.GetTitle(run.window), "Trevane 2");
    int width = 0;
    int height = 0;
    ASSERT_TRUE(run.client.GetSize(run.window, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    // A window manager offers no resizing when the least and the greatest size
    // are the window's own.
    const CSizeHints hints = run.client.GetSizeHints(run.window);
    ASSERT_TRUE(hints.present) << "the window has no WM_NORMAL_HINTS";
    EXPECT_TRUE(hints.hasMinSize && hints.hasMaxSize) << "the window can be resized";
    EXPECT_EQ(hints.minWidth, 640);
    EXPECT_EQ(hints.minHeight, 480);
    EXPECT_EQ(hints.maxWidth, 640);
    EXPECT_EQ(hints.maxHeight, 480);
}

void End(CProgramRun& run, CEnding ending)
{
    if (ending == CEnding::CloseRequest) {
        ASSERT_TRUE(run.watch.RequestClose());
    } else {
        ASSERT_TRUE(run.program.Signal(SIGTERM));
    }
}

bool Capture(CProgramRun& run, CPicture& picture)
{
    return run.client.Capture(run.window, picture);
}

// About half way through the animation the window shows the curve drawn up to
// some leaf, and nothing else.
void ExpectPrefixOfTheCurve(CProgramRun& run)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(
        std::max(0.0, animationSeconds / 2 - run.program.SecondsSinceStart())));
    // Before its first leaf the program has presented nothing; wait for one.
    CPicture frame;
    CDeadline deadline(timeoutSeconds);
    for (;;) {
        ASSERT_FALSE(deadline.Passed()) << deadline.Report("a first leaf in the window");
        ASSERT_TRUE(Capture(run, frame)) << "the window could not be captured";
        if (std::any_of(frame.pixels.begin(), frame.pixels.end(),
                        [](std::uint32_t rgb) { return rgb != CPicture::black; }))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const double capturedAt = run.program.SecondsSinceStart();

    CKochPrefixes prefixes;
    std::string error;
    ASSERT_TRUE(prefixes.Record(error)) << error;
    ASSERT_EQ(prefixes.LeafCount(), leafCount);
    std::string why;
    const int leaves = prefixes.MatchingLeafCount(frame, why);
    ASSERT_GE(leaves, 1) << "the frame is not the curve drawn up to a leaf: " << why
                         << "; the frame is in " << KeepPicture(frame, "frame");
    std::cout << "the frame taken at " << capturedAt << " s shows the first " << leaves
              << " leaves\n";
    if (capturedAt < lastLeafSeconds) {
        EXPECT_LT(leaves, leafCount) << "the whole curve was shown before its last pause";
    }
}

// Waits for the last leaf, then compares the settled picture with the
// reference to the pixel.
void ExpectFinishedPictureIsTheReference(CProgramRun& run)
{
    CPicture picture;
    ASSERT_NO_FATAL_FAILURE(WaitForFinishedPicture(run, run.window, picture));

    CPicture expected;
    std::string error;
    ASSERT_TRUE(expected.ReadPbm(referencePath, error))
        << error << "\nThe reference is never made by a test; make it deliberately with "
        << "scripts/regenerate-reference and look at it before committing it.";
    const std::string difference = picture.DescribeDifference(expected);
    if (difference.empty())
        return;
    ADD_FAILURE() << "the finished picture differs from " << referencePath << ": " << difference
                  << "\n  seen:     " << KeepPicture(picture, "seen")
                  << "\n  expected: " << KeepPicture(expected, "expected");
}

// Mouse motion is recorded and otherwise ignored: it must not disturb the run.
void MovePointerAcross(CProgramRun& run)
{
    for (int step = 0; step <= 20; ++step) {
        ASSERT_TRUE(run.watch.MovePointer(step * 639 / 20, step * 479 / 20) && run.watch.Sync());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// gtest names a row by its name, not by its bytes.
void PrintTo(const CEndCase& row, std::ostream* out) { *out << row.name; }

using EndOfRun = testing::TestWithParam<CEndCase>;

TEST_P(EndOfRun, TakenAfterTheCurveWithStatusZero)
{
    const CEndCase& row = GetParam();
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, ProgramEnvironment(), error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    ASSERT_NO_FATAL_FAILURE(ExpectFixedSizeWindow(run));

    if (row.phase == CPhase::Animation) {
        // At once: the request must wait for the end of the animation.
        ASSERT_NO_FATAL_FAILURE(End(run, row.ending));
        // Before the prefix's recording, which takes long enough in the
        // sanitizer tree for the run to end and take its window with it.
        ExpectOneWindowFromTheStart(run);
        ASSERT_NO_FATAL_FAILURE(ExpectPrefixOfTheCurve(run));
    } else {
        ASSERT_NO_FATAL_FAILURE(ExpectFinishedPictureIsTheReference(run));
        ExpectOneWindowFromTheStart(run);
        ASSERT_NO_FATAL_FAILURE(MovePointerAcross(run));
        ASSERT_NO_FATAL_FAILURE(End(run, row.ending));
    }

    ASSERT_NO_FATAL_FAILURE(ExpectCleanExitAfterTheCurve(run));
}

INSTANTIATE_TEST_SUITE_P(EachPhase, EndOfRun, testing::ValuesIn(endCases),
                         [](const testing::TestParamInfo<CEndCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

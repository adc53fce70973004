// A whole run of the real trevane2 in a private X server, ended in each phase
// by each of the two ways a desktop ends it: a window manager's close request
// and SIGTERM. Every run takes the full animation, at least 1024 x 20 ms, so
// the rows run as separate CTest tests that overlap.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/koch_prefixes.h"
#include "tests/support/program_run.h"

namespace {

// 1024 pauses of 20 ms; the last leaf is shown after 1023 of them.
const double animationSeconds = 20.48;
const double lastLeafSeconds = 20.46;
// Only there to stop a hanging run; no test asserts how fast anything is.
const double timeoutSeconds = 120.0;

enum class CEnding { CloseRequest, Sigterm };
enum class CPhase { Animation, Display };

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

std::string OutputPath(const std::string& what)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return std::string(outputDirectory) + "/" + name + "." + what;
}

// Writes a picture the test saw and returns where, for the failure message.
std::string Keep(const CPicture& picture, const std::string& what)
{
    const std::string path = OutputPath(what + ".png");
    std::error_code ignored;
    std::filesystem::create_directories(outputDirectory, ignored);
    std::string error;
    return picture.WritePng(path, error) ? path : "(not written: " + error + ")";
}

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
        ASSERT_TRUE(run.client.SendCloseRequest(run.window));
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
    for (;;) {
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds) << "no leaf was ever shown";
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
    ASSERT_EQ(prefixes.LeafCount(), 1024);
    std::string why;
    const int leaves = prefixes.MatchingLeafCount(frame, why);
    ASSERT_GE(leaves, 1) << "the frame is not the curve drawn up to a leaf: " << why
                         << "; the frame is in " << Keep(frame, "frame");
    std::cout << "the frame taken at " << capturedAt << " s shows the first " << leaves
              << " leaves\n";
    if (capturedAt < lastLeafSeconds) {
        EXPECT_LT(leaves, 1024) << "the whole curve was shown before its last pause";
    }
}

// Waits for the last leaf, the only one that reaches x = 639, then compares
// the settled picture with the reference to the pixel.
void ExpectFinishedPictureIsTheReference(CProgramRun& run)
{
    CPicture picture;
    for (;;) {
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds)
            << "nothing was ever drawn at (639, 240)";
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended during the animation";
        if (Capture(run, picture) && picture.width == 640 && picture.height == 480 &&
            picture.At(639, 240) != CPicture::black)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(run.program.SecondsSinceStart(), lastLeafSeconds)
        << "the last leaf was shown before 1023 pauses had passed";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(Capture(run, picture));

    CPicture expected;
    std::string error;
    ASSERT_TRUE(expected.ReadPbm(referencePath, error))
        << error << "\nThe reference is never made by a test; make it deliberately with "
        << "scripts/regenerate-reference and look at it before committing it.";
    const std::string difference = picture.DescribeDifference(expected);
    if (difference.empty())
        return;
    ADD_FAILURE() << "the finished picture differs from " << referencePath << ": " << difference
                  << "\n  seen:     " << Keep(picture, "seen")
                  << "\n  expected: " << Keep(expected, "expected");
}

// Mouse motion is recorded and otherwise ignored: it must not disturb the run.
void MovePointerAcross(CProgramRun& run)
{
    for (int step = 0; step <= 20; ++step) {
        ASSERT_TRUE(run.client.MovePointer(run.window, step * 639 / 20, step * 479 / 20));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// gtest names a row by its name, not by its bytes.
void PrintTo(const CEndCase& row, std::ostream* out) { *out << row.name; }

class EndOfRun : public testing::TestWithParam<CEndCase> {};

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
        ASSERT_NO_FATAL_FAILURE(ExpectPrefixOfTheCurve(run));
    } else {
        ASSERT_NO_FATAL_FAILURE(ExpectFinishedPictureIsTheReference(run));
        ASSERT_NO_FATAL_FAILURE(MovePointerAcross(run));
        ASSERT_NO_FATAL_FAILURE(End(run, row.ending));
    }

    ASSERT_TRUE(run.program.Wait(timeoutSeconds)) << "the program did not end";
    const CChildExit& exit = run.program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0) << "standard error:\n" << run.program.ErrorOutput();
    EXPECT_EQ(run.program.Output(), "");
    EXPECT_GE(exit.elapsedSeconds, animationSeconds) << "the animation was cut short";
}

INSTANTIATE_TEST_SUITE_P(EachPhase, EndOfRun, testing::ValuesIn(endCases),
                         [](const testing::TestParamInfo<CEndCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

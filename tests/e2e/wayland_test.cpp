// A whole run of trevane2 on Wayland, under weston: the window appears, the
// finished picture is the reference to the pixel, and SIGTERM in the display
// phase ends it as on X11. Skipped, with the reason, where weston is not
// installed.
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/weston_run.h"
#include "tests/support/koch_prefixes.h"

namespace {

TEST(Wayland, FinishedPictureIsTheReferenceAndSigtermEndsIt)
{
    if (CWestonServer::Find().empty())
        GTEST_SKIP() << "weston is not installed (Debian package weston): no Wayland run";
    CWestonRun wayland;
    std::string error;
    ASSERT_TRUE(wayland.Start(ProgramEnvironment(), error)) << error;
    CProgramRun& run = wayland.run;

    // The window appears on weston, not on the X server behind it: the
    // output shows the curve drawn up to some leaf. Until the window is
    // mapped it shows weston's own background (black from weston 10 on, grey
    // in weston 9).
    CKochPrefixes prefixes;
    ASSERT_TRUE(prefixes.Record(error)) << error;
    CPicture frame;
    std::string why;
    CDeadline deadline(timeoutSeconds);
    for (;;) {
        ASSERT_TRUE(run.client.Capture(wayland.westonWindow, frame));
        if (prefixes.MatchingLeafCount(frame, why) >= 1)
            break;
        ASSERT_FALSE(deadline.Passed())
            << "weston never showed the growing curve: " << why << "; last seen in "
            << KeepPicture(frame, "frame") << "; " << deadline.Report("the growing curve");
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended: " << run.program.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(run.client.WaitForWindow("Trevane 2", 0.5), 0u)
        << "the program opened its window on X11, not on Wayland";

    CPicture picture;
    ASSERT_NO_FATAL_FAILURE(WaitForFinishedPicture(run, wayland.westonWindow, picture));
    CPicture expected;
    ASSERT_TRUE(expected.ReadPbm(referencePath, error)) << error;
    EXPECT_TRUE(picture == expected) << "weston shows another picture than " << referencePath
                                     << "\n  seen:     " << KeepPicture(picture, "seen")
                                     << "\n  expected: " << KeepPicture(expected, "expected");

    ASSERT_TRUE(run.program.Signal(SIGTERM));
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "SIGTERM did not end the program: " << run.program.TimedOut("its end");
    const CChildExit& exit = run.program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(run.program.Output(), "");
}

// weston's kiosk shell gives the window the whole of its output. A larger
// one (as a compositor or a window manager that makes it fullscreen does)
// and a scaled one (the desktop's units two or three device pixels wide, as
// on most laptops' and 4K screens) both give the program more pixels: the
// picture must keep its pixels whole, at the largest whole-number scale that
// fits, centred on black, not stretched nor blurred over the output.
struct COutputCase {
    const char* name;
    int width;  // in device pixels
    int height;
    int scale;  // weston's
    int pictureScale;
};

const COutputCase outputCases[] = {
    {"Larger", 1024, 768, 1, 1},
    {"ScaledTwice", 1600, 1200, 2, 2},
    {"ScaledThreeTimes", 1920, 1440, 3, 3},
};

void PrintTo(const COutputCase& row, std::ostream* out) { *out << row.name; }

using WaylandOutput = testing::TestWithParam<COutputCase>;

TEST_P(WaylandOutput, ShowsTheExactPictureAtAWholeScaleCentredOnBlack)
{
    if (CWestonServer::Find().empty())
        GTEST_SKIP() << "weston is not installed (Debian package weston): no Wayland run";
    const COutputCase& row = GetParam();
    CWestonRun wayland;
    wayland.weston.outputWidth = row.width;
    wayland.weston.outputHeight = row.height;
    wayland.weston.scale = row.scale;
    const std::string tracePath = TestFilePath("trace");
    std::string error;
    ASSERT_TRUE(wayland.Start(TracedEnvironment(tracePath), error)) << error;
    CProgramRun& run = wayland.run;

    // The curve is complete once the display loop runs: the trace, not the
    // picture, says when, since a blurred picture may never show a pure
    // white leaf, and weston 9 shows grey until the window is mapped. The
    // compositor shows the finished picture a few of its frames later.
    ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, tracePath, 5));
    const int left = (row.width - 640 * row.pictureScale) / 2;
    const int top = (row.height - 480 * row.pictureScale) / 2;
    CPicture reference;
    ASSERT_TRUE(reference.ReadPbm(referencePath, error)) << error;
    CPicture expected(row.width, row.height);
    for (int y = 0; y < reference.height * row.pictureScale; ++y)
        for (int x = 0; x < reference.width * row.pictureScale; ++x)
            expected.Set(left + x, top + y,
                         reference.At(x / row.pictureScale, y / row.pictureScale));
    CPicture picture;
    std::string difference;
    for (;;) {
        ASSERT_TRUE(run.client.Capture(wayland.westonWindow, picture));
        difference = picture.DescribeDifference(expected);
        if (difference.empty() || run.program.SecondsSinceStart() >= timeoutSeconds)
            break;
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended: " << run.program.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(difference, "") << "weston never showed the expected picture; seen:     "
                              << KeepPicture(picture, "seen")
                              << "\nexpected: " << KeepPicture(expected, "expected");

    ASSERT_TRUE(run.program.Signal(SIGTERM));
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "SIGTERM did not end the program: " << run.program.TimedOut("its end");
    EXPECT_TRUE(run.program.Exit().exited && run.program.Exit().status == 0)
        << "status " << run.program.Exit().status << ", signal " << run.program.Exit().signal;
    EXPECT_EQ(run.program.Output(), "");
}

INSTANTIATE_TEST_SUITE_P(EachOutput, WaylandOutput, testing::ValuesIn(outputCases),
                         [](const testing::TestParamInfo<COutputCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

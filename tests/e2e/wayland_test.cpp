// A whole run of trevane2 on Wayland, under weston: the window appears, the
// finished picture is the reference to the pixel, and SIGTERM in the display
// phase ends it as on X11. Skipped, with the reason, where weston is not
// installed.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

#include "tests/e2e/weston_run.h"
#include "tests/support/koch_prefixes.h"

namespace {

const double lastLeafSeconds = 20.46;
const double timeoutSeconds = 120.0;

std::string Keep(const CPicture& picture, const std::string& what)
{
    std::error_code ignored;
    std::filesystem::create_directories(outputDirectory, ignored);
    const std::string path = std::string(outputDirectory) + "/Wayland." + what + ".png";
    std::string error;
    return picture.WritePng(path, error) ? path : "(not written: " + error + ")";
}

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
    for (;;) {
        ASSERT_TRUE(run.client.Capture(wayland.westonWindow, frame));
        if (prefixes.MatchingLeafCount(frame, why) >= 1)
            break;
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds)
            << "weston never showed the growing curve: " << why << "; last seen in "
            << Keep(frame, "frame");
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended: " << run.program.Output();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(run.client.WaitForWindow("Trevane 2", 0.5), 0u)
        << "the program opened its window on X11, not on Wayland";

    CPicture picture;
    for (;;) {
        ASSERT_LT(run.program.SecondsSinceStart(), timeoutSeconds)
            << "nothing was ever drawn at (639, 240)";
        ASSERT_FALSE(run.program.Wait(0)) << "the program ended: " << run.program.Output();
        if (run.client.Capture(wayland.westonWindow, picture) && picture.At(639, 240) != 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GE(run.program.SecondsSinceStart(), lastLeafSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_TRUE(run.client.Capture(wayland.westonWindow, picture));
    CPicture expected;
    ASSERT_TRUE(expected.ReadPbm(referencePath, error)) << error;
    EXPECT_TRUE(picture == expected) << "weston shows another picture than " << referencePath
                                     << "\n  seen:     " << Keep(picture, "seen")
                                     << "\n  expected: " << Keep(expected, "expected");

    ASSERT_TRUE(run.program.Signal(SIGTERM));
    ASSERT_TRUE(run.program.Wait(timeoutSeconds)) << "SIGTERM did not end the program";
    const CChildExit& exit = run.program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 0);
    EXPECT_EQ(run.program.Output(), "");
}

}  // namespace

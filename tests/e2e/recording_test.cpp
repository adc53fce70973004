// trevane_xprobe's recording of a real run (scripts/screenshot makes the
// README's animation from one): every frame it writes is the curve drawn up to
// some leaf, in order, captured on its schedule, and the last one shows the
// finished curve.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/child_process.h"
#include "tests/support/koch_prefixes.h"
#include "tests/support/picture.h"

namespace {

// Few frames, so that the check stays quick in the sanitizer build too.
const double everySeconds = 0.5;

struct CFrame {
    std::string name;
    double seconds = 0;
};

std::vector<CFrame> ReadFrameList(const std::string& path)
{
    std::vector<CFrame> frames;
    std::ifstream list(path);
    CFrame frame;
    while (list >> frame.name >> frame.seconds)
        frames.push_back(frame);
    return frames;
}

TEST(XprobeRecording, FramesAreTheGrowingCurveOnASteadySchedule)
{
    const std::string directory = std::string(outputDirectory) + "/recording";
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
    ASSERT_TRUE(std::filesystem::create_directories(directory, ignored)) << directory;

    // xprobe hands its environment on to the program: the sanitizer's
    // preload reaches both.
    CChildProcess xprobe;
    for (const auto& [name, value] : ProgramEnvironment())
        xprobe.SetEnv(name, value);
    std::string error;
    ASSERT_TRUE(xprobe.Start(xprobePath,
                             {"--wait-seconds", "20.48", "--wait-pixel", "639,240", "--png",
                              directory + "/finished.png", "--frames", directory, "--every",
                              std::to_string(everySeconds), programPath},
                             error))
        << error;
    ASSERT_TRUE(xprobe.Wait(timeoutSeconds))
        << "trevane_xprobe did not end: " << xprobe.TimedOut("its end");
    ASSERT_TRUE(xprobe.Exit().exited && xprobe.Exit().status == 0)
        << "trevane_xprobe failed; its output: " << xprobe.Output()
        << "; its standard error: " << xprobe.ErrorOutput();

    const std::vector<CFrame> frames = ReadFrameList(directory + "/frames.txt");
    // The animation lasts at least 20.48 s, the window shows up within it.
    ASSERT_GE(frames.size(), 2U) << "frames.txt lists too few frames";

    CKochPrefixes prefixes;
    ASSERT_TRUE(prefixes.Record(error)) << error;
    int previous = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // No capture comes before its place on the schedule.
        EXPECT_GE(frames[i].seconds - frames[0].seconds,
                  static_cast<double>(i) * everySeconds - 0.01)
            << frames[i].name << " was captured early";
        CPicture frame;
        ASSERT_TRUE(frame.ReadPng(directory + "/" + frames[i].name, error)) << error;
        std::string why;
        const int leaves = prefixes.MatchingLeafCount(frame, why);
        ASSERT_GE(leaves, 0) << frames[i].name << " is not the curve drawn up to a leaf: " << why;
        ASSERT_GE(leaves, previous)
            << frames[i].name << " shows fewer leaves than the frame before";
        previous = leaves;
    }
    EXPECT_EQ(previous, prefixes.LeafCount()) << "the last frame is not the finished curve";

    CPicture finished;
    ASSERT_TRUE(finished.ReadPng(directory + "/finished.png", error)) << error;
    std::string why;
    EXPECT_EQ(prefixes.MatchingLeafCount(finished, why), prefixes.LeafCount()) << why;
}

}  // namespace

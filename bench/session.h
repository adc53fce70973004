// CSession is one run of one program under measurement, a CProgramRun: a
// private Xvfb of its own, the driver's connection to it (CWindowWatch) and
// the program. Times are taken from just before the fork; the window's
// appearance is the server's map notice, the end is the moment the process can
// be reaped (a pidfd).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "bench/clock.h"
#include "tests/support/program_run.h"

// One frame for each leaf of a depth-5 curve, each followed by a 20 ms pause:
// the animation can be no shorter than 20.48 s, and the display loop's first
// frame is the 1025th.
constexpr int kAnimationFrames = 1024;
constexpr double kAnimationFloorSeconds = 20.48;
// Generous, for a slow machine: these only turn a hang into an error.
constexpr double kWindowTimeoutSeconds = 60;
constexpr double kAnimationTimeoutSeconds = 300;
constexpr double kCloseTimeoutSeconds = 60;
// After the display phase begins, before anything is sampled there.
constexpr double kSettleSeconds = 1;

struct Program {
    std::string path;
    std::string title;
    std::string name;  // for the tables
};

class CSession {
public:
    bool Start(const Program& program, std::string& error);

    bool WaitForWindow(std::string& error);
    // Pings the window, then waits for the display loop's first frame, the
    // 1025th presented: the start of the display phase.
    bool WaitForDisplayPhase(std::string& error);
    // Starts the program and waits until it has been in its display phase for
    // a moment: the window up, the 1025th frame seen, then kSettleSeconds more.
    bool StartInDisplayPhase(const Program& program, std::string& error);
    // When the display phase began, once WaitForDisplayPhase has seen it.
    Clock::time_point DisplayBegan() const { return displayBegan; }
    // How long after the window appeared the program answered the ping that
    // WaitForDisplayPhase sent, if it has.
    std::optional<double> PingAnswerSeconds() const;
    // Waits, watching the program, until the moment given; false if it ended,
    // with how it ended in error (EndReason).
    bool Hold(Clock::time_point until, std::string& error);
    // How the program ended: its status or signal, when, its processor time,
    // whether its X server still runs, and what it wrote.
    std::string EndReason();
    // Waits for the end and checks it was the normal one: status 0, no output.
    // everyTenth, if given, is called every 0.1 s while the program runs.
    bool WaitForExit(double timeoutSeconds, std::string& error,
                     const std::function<void()>& everyTenth = nullptr);

    double SinceStart(Clock::time_point when) const
    {
        return Seconds(when - run.program.StartTime());
    }

    CProgramRun run;

private:
    Clock::time_point pingSent;
    Clock::time_point displayBegan;
};

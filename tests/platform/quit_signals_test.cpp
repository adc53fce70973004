// SIGTERM and SIGINT as the program catches them, with real SDL set up after
// the handler as CSDL::Init does: before the first present they end the
// process as their default action does; after it each becomes one SDL_QUIT
// on the queue. A signal ignored from the start, or left alone at the user's
// request, stays as it was. Each case runs in a child of its own, since a
// signal's handling belongs to the whole process.
#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <unistd.h>

#include "platform/quit_signals.h"
#include "tests/support/child_process.h"

namespace {

// The child's statuses; the default action of a signal shows as the signal.
constexpr int queuedOneQuit = 0;
constexpr int setUpFailed = 2;
constexpr int quitCountWrong = 3;
constexpr int survived = 4;

// The quit requests on SDL's queue, read without pumping.
int QueuedQuits()
{
    SDL_Event events[8];
    return SDL_PeepEvents(events, 8, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT);
}

void CatchThenStartSdl()
{
    CatchQuitSignals();
    if (SDL_Init(SDL_INIT_EVENTS) != 0)
        _exit(setUpFailed);
}

void BeforeTheFirstPresent(int signal)
{
    CatchThenStartSdl();
    static_cast<void>(raise(signal));
    _exit(survived);
}

void AfterTheFirstPresent(int signal)
{
    CatchThenStartSdl();
    DeferQuitSignals();
    static_cast<void>(raise(signal));
    static_cast<void>(raise(signal));  // two before the pump: still one quit request
    if (QueuedQuits() != 0)
        _exit(quitCountWrong);
    SendPendingQuit();
    SendPendingQuit();
    _exit(QueuedQuits() == 1 ? queuedOneQuit : quitCountWrong);
}

struct CSignalCase {
    const char* name;
    void (*body)();
    bool exits;  // with status; otherwise ended by signal
    int status;  // or the signal
};

const CSignalCase signalCases[] = {
    {"SigtermBeforeTheFirstPresentEndsTheProcess", [] { BeforeTheFirstPresent(SIGTERM); }, false,
     SIGTERM},
    {"SigintBeforeTheFirstPresentEndsTheProcess", [] { BeforeTheFirstPresent(SIGINT); }, false,
     SIGINT},
    {"SigtermAfterTheFirstPresentQueuesOneQuit", [] { AfterTheFirstPresent(SIGTERM); }, true,
     queuedOneQuit},
    {"SigintAfterTheFirstPresentQueuesOneQuit", [] { AfterTheFirstPresent(SIGINT); }, true,
     queuedOneQuit},
    // As `trevane2 &` in a script: the shell starts it with SIGINT ignored.
    {"IgnoredSigintStaysIgnored",
     [] {
         static_cast<void>(std::signal(SIGINT, SIG_IGN));
         BeforeTheFirstPresent(SIGINT);
     },
     true, survived},
    // SDL_NO_SIGNAL_HANDLERS=1 from outside: neither SDL nor the program
    // catches the signal, also after the first present.
    {"SignalsLeftAloneOnRequest",
     [] {
         setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
         AfterTheFirstPresent(SIGTERM);
     },
     false, SIGTERM},
};

void PrintTo(const CSignalCase& row, std::ostream* out) { *out << row.name; }

using QuitSignal = testing::TestWithParam<CSignalCase>;

TEST_P(QuitSignal, EndsOrQueuesAQuitRequest)
{
    const CSignalCase& row = GetParam();
    CChildProcess child;
    child.SetEnv("SDL_VIDEODRIVER", "dummy");
    child.UnsetEnv("SDL_NO_SIGNAL_HANDLERS");
    std::string error;
    ASSERT_TRUE(child.StartFunction(row.body, error)) << error;
    ASSERT_TRUE(child.Wait(60.0)) << "the child did not end";
    const CChildExit& exit = child.Exit();
    if (row.exits) {
        EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
        EXPECT_EQ(exit.status, row.status);
    } else {
        EXPECT_FALSE(exit.exited) << "exited with status " << exit.status;
        EXPECT_EQ(exit.signal, row.status);
    }
}

INSTANTIATE_TEST_SUITE_P(EachCase, QuitSignal, testing::ValuesIn(signalCases),
                         [](const testing::TestParamInfo<CSignalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

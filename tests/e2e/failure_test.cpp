// Every checked SDL call that a run of the real trevane2 reaches fails once,
// and the program prints exactly its report line on standard output and exits
// with status 1. Real means make SDL_Init and SDL_CreateRenderer fail; the
// SDL shim (LD_PRELOAD) fails the calls that nothing real can. The status
// stays 1 when standard output is a pipe whose reader has gone.
#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/e2e/e2e_setup.h"
#include "tests/support/program_run.h"

namespace {

// SDL's own text for a failure, found by making the same call fail here.
std::string InitTextWithUnknownDriver()
{
    setenv("SDL_VIDEODRIVER", "bogus", 1);
    const bool failed = SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0;
    const std::string text = failed ? SDL_GetError() : "(SDL_Init did not fail here)";
    SDL_Quit();
    return text;
}

std::string CreateRendererTextOnDummyDriver()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
    std::string text = "(SDL could not be set up here)";
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0) {
        SDL_Window* window = SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED,
                                              SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_SHOWN);
        SDL_Renderer* renderer =
            window == nullptr ? nullptr : SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
        text = renderer == nullptr ? SDL_GetError() : "(SDL_CreateRenderer did not fail here)";
        // sdl2-compat gives SDL3's software renderer instead, which the
        // program refuses in SDL 2's words.
        SDL_RendererInfo info;
        if (renderer != nullptr && SDL_GetRendererInfo(renderer, &info) == 0 &&
            (info.flags & SDL_RENDERER_SOFTWARE) != 0)
            text = "Couldn't find matching render driver";
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
    }
    SDL_Quit();
    return text;
}

struct CFailureCase {
    const char* name;
    const char* where;         // the wrapper named in the report line
    const char* videoDriver;   // a real means of failing, or null
    std::string (*sdlText)();  // SDL's text for that real failure
    const char* failFunction;  // otherwise the shim fails this function...
    int failCall;              // ...on this call
    bool inDisplayPhase;       // the call comes after the 1024 of the animation
    bool beforeTheWindow;      // the call comes before the window is shown
};

const CFailureCase failureCases[] = {
    {"Init", "CSDL::Init", "bogus", InitTextWithUnknownDriver, nullptr, 0, false, true},
    {"CreateWindow", "CSDL::CreateWindow", nullptr, nullptr, "SDL_CreateWindow", 1, false, true},
    {"CreateRenderer", "CSDL::CreateRenderer", "dummy", CreateRendererTextOnDummyDriver, nullptr, 0,
     false, true},
    // On X11, where the window exists and is still hidden: nothing real makes
    // the OpenGL renderer fail cleanly there (Mesa without its driver fails
    // in an X error of its own).
    {"CreateRendererOnX11", "CSDL::CreateRenderer", nullptr, nullptr, "SDL_CreateRenderer", 1,
     false, true},
    {"CreateTexture", "CSDL::CreateTexture", nullptr, nullptr, "SDL_CreateTexture", 1, false,
     false},
    {"UpdateTextureDuringAnimation", "CSDL::UpdateTexture", nullptr, nullptr, "SDL_UpdateTexture",
     5, false, false},
    {"RenderCopyDuringAnimation", "CSDL::RenderCopy", nullptr, nullptr, "SDL_RenderCopy", 5, false,
     false},
    // The third pass of the display loop.
    {"UpdateTextureInDisplayPhase", "CSDL::UpdateTexture", nullptr, nullptr, "SDL_UpdateTexture",
     1027, true, false},
    {"RenderCopyInDisplayPhase", "CSDL::RenderCopy", nullptr, nullptr, "SDL_RenderCopy", 1027, true,
     false},
};

// gtest names a row by its name, not by its bytes.
void PrintTo(const CFailureCase& row, std::ostream* out) { *out << row.name; }

using FailingCall = testing::TestWithParam<CFailureCase>;

TEST_P(FailingCall, PrintsItsReportLineAndExitsOne)
{
    const CFailureCase& row = GetParam();
    CProgramRun::Environment environment = ProgramEnvironment(row.videoDriver ? "" : sdlShimPath);
    std::string text;
    if (row.videoDriver != nullptr) {
        environment.emplace_back("SDL_VIDEODRIVER", row.videoDriver);
        text = row.sdlText();
    } else {
        const std::string call = std::to_string(row.failCall);
        environment.emplace_back("TREVANE_FAIL", std::string(row.failFunction) + ":" + call);
        text = std::string("injected failure of ") + row.failFunction + ", call " + call;
    }

    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, environment, error)) << error;
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "the program did not end: " << run.program.TimedOut("its end");

    const CChildExit& exit = run.program.Exit();
    EXPECT_EQ(run.program.Output(), std::string("Error in ") + row.where + " : " + text + "\n");
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 1) << "standard error:\n" << run.program.ErrorOutput();
    if (row.beforeTheWindow) {
        run.WaitUntil(CProgramRun::Clock::now());
        EXPECT_EQ(run.watch.TopLevelMaps(), 0) << "a window was shown";
    }
    if (row.inDisplayPhase) {
        EXPECT_GE(exit.elapsedSeconds, animationSeconds)
            << "the call failed before the animation was over";
    }
}

INSTANTIATE_TEST_SUITE_P(EachCheckedCall, FailingCall, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<CFailureCase>& info) {
                             return std::string(info.param.name);
                         });

// `trevane2 | head -c0`: the report line goes into a pipe that nobody reads
// any more, and the failed write must not end the program by SIGPIPE (141)
// instead of its status 1. SIGPIPE has its default action, as in a shell.
TEST(ReportLine, IntoAClosedPipeStillExitsOne)
{
    CChildProcess program;
    for (const auto& [name, value] : ProgramEnvironment())
        program.SetEnv(name, value);
    program.SetEnv("SDL_VIDEODRIVER", "dummy");
    program.UnsetEnv("SDL_RENDER_DRIVER");
    std::string error;
    ASSERT_TRUE(program.StartFunction(
        [] {
            int ends[2];
            if (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
                _exit(120);
            static_cast<void>(std::signal(SIGPIPE, SIG_DFL));
            execl(programPath, programPath, static_cast<char*>(nullptr));
            _exit(121);
        },
        error))
        << error;
    ASSERT_TRUE(program.Wait(timeoutSeconds))
        << "the program did not end: " << program.TimedOut("its end");
    const CChildExit& exit = program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 1) << "standard error:\n" << program.ErrorOutput();
}

}  // namespace

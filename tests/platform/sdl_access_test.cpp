// Each checked CSDL method, made to fail by real SDL: it must print exactly its
// report line on standard output and exit with status 1. The call runs in a
// child process whose standard output is read through a pipe.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sdl_access.h"

namespace {

struct ChildResult {
    bool exited = false;
    int status = -1;
    std::string output;
};

// Runs body in a forked child with standard output on a pipe. A body that
// returns ends the child with status 99, which no case expects.
ChildResult RunInChild(const std::function<void()>& body)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[1]);
        body();
        std::fflush(stdout);
        _exit(99);
    }
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[512];
    ssize_t count;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exited = WIFEXITED(status);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The window and software renderer most cases need, made by SDL directly.
struct Stage {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

Stage MakeStage()
{
    Stage stage;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return stage;
    stage.window = SDL_CreateWindow("stage", 0, 0, 8, 8, 0);
    stage.renderer = SDL_CreateRenderer(stage.window, -1, SDL_RENDERER_SOFTWARE);
    return stage;
}

struct FailureCase {
    const char* where;
    // Makes SDL refuse the call: once through CSDL, once directly, which
    // tells the test SDL's own error text.
    std::function<void()> throughWrapper;
    std::function<void()> direct;
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.where; }

void UseUnknownVideoDriver() { setenv("SDL_VIDEODRIVER", "no-such-driver", 1); }

// Without the software hint, the dummy driver has no accelerated renderer.
void RefuseSoftwareRenderer() { unsetenv("SDL_RENDER_DRIVER"); }

const FailureCase kFailures[] = {
    {"CSDL::Init",
     [] {
         UseUnknownVideoDriver();
         sdl.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
     },
     [] {
         UseUnknownVideoDriver();
         SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
     }},
    {"CSDL::CreateWindow",
     [] {
         SDL_Init(SDL_INIT_VIDEO);
         sdl.CreateWindow("too large", 0, 0, 100000, 100, SDL_WINDOW_SHOWN);
     },
     [] {
         SDL_Init(SDL_INIT_VIDEO);
         SDL_CreateWindow("too large", 0, 0, 100000, 100, SDL_WINDOW_SHOWN);
     }},
    {"CSDL::CreateRenderer",
     [] {
         RefuseSoftwareRenderer();
         sdl.CreateRenderer(MakeStage().window, -1, SDL_RENDERER_ACCELERATED);
     },
     [] {
         RefuseSoftwareRenderer();
         SDL_CreateRenderer(MakeStage().window, -1, SDL_RENDERER_ACCELERATED);
     }},
    {"CSDL::SetRenderDrawColor", [] { sdl.SetRenderDrawColor(nullptr, 1, 2, 3, 4); },
     [] { SDL_SetRenderDrawColor(nullptr, 1, 2, 3, 4); }},
    {"CSDL::RenderClear", [] { sdl.RenderClear(nullptr); }, [] { SDL_RenderClear(nullptr); }},
    {"CSDL::CreateTexture",
     [] {
         sdl.CreateTexture(MakeStage().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                           0, 0);
     },
     [] {
         SDL_CreateTexture(MakeStage().renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                           0, 0);
     }},
    {"CSDL::UpdateTexture",
     [] {
         SDL_Texture* texture = SDL_CreateTexture(MakeStage().renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, 8, 8);
         static Uint32 block[64];
         sdl.UpdateTexture(texture, nullptr, block, 0);
     },
     [] {
         SDL_Texture* texture = SDL_CreateTexture(MakeStage().renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, 8, 8);
         static Uint32 block[64];
         SDL_UpdateTexture(texture, nullptr, block, 0);
     }},
    // A texture made by one renderer cannot be copied by another.
    {"CSDL::RenderCopy",
     [] {
         const Stage first = MakeStage(), second = MakeStage();
         SDL_Texture* texture = SDL_CreateTexture(first.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, 8, 8);
         sdl.RenderCopy(second.renderer, texture, nullptr, nullptr);
     },
     [] {
         const Stage first = MakeStage(), second = MakeStage();
         SDL_Texture* texture = SDL_CreateTexture(first.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                  SDL_TEXTUREACCESS_STATIC, 8, 8);
         SDL_RenderCopy(second.renderer, texture, nullptr, nullptr);
     }},
};

class CheckedCallFails : public testing::TestWithParam<FailureCase> {};

TEST_P(CheckedCallFails, PrintsOnlyItsReportLineAndExitsWithOne)
{
    const FailureCase& c = GetParam();
    const ChildResult sdlSays = RunInChild([&] {
        c.direct();
        std::fputs(SDL_GetError(), stdout);
    });
    ASSERT_FALSE(sdlSays.output.empty()) << "SDL did not refuse the call";

    const ChildResult result = RunInChild(c.throughWrapper);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error in " + std::string(c.where) + " : " + sdlSays.output + "\n");
}

INSTANTIATE_TEST_SUITE_P(Sdl, CheckedCallFails, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.where).substr(6);
                         });

TEST(CheckedCall, SuccessPrintsNothingAndReturnsTheResult)
{
    const ChildResult result = RunInChild([] {
        sdl.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
        SDL_Window* window = sdl.CreateWindow("ok", 0, 0, 8, 8, SDL_WINDOW_SHOWN);
        SDL_Renderer* renderer = sdl.CreateRenderer(window, -1, 0);
        SDL_Texture* texture =
            sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
        static Uint32 block[64];
        const bool allZero = sdl.SetRenderDrawColor(renderer, 0, 0, 0, 255) == 0 &&
                             sdl.RenderClear(renderer) == 0 &&
                             sdl.UpdateTexture(texture, nullptr, block, 32) == 0 &&
                             sdl.RenderCopy(renderer, texture, nullptr, nullptr) == 0;
        sdl.RenderPresent(renderer);
        sdl.DestroyTexture(texture);
        sdl.DestroyRenderer(renderer);
        sdl.DestroyWindow(window);
        sdl.Quit();
        _exit(allZero && window && renderer && texture ? 0 : 2);
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "");
}

}  // namespace

// Each checked CSDL method, made to fail by real SDL: it must print exactly its
// report line on standard output and exit with status 1. The call runs in a
// child process (CChildProcess) whose standard output is read through a pipe.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <glob.h>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>

#include "platform/no_display_fallback.h"
#include "platform/sdl_access.h"
#include "tests/support/child_process.h"

namespace {

struct ChildResult {
    bool exited = false;
    int status = -1;
    std::string output;
};

// Runs body in a forked child and collects its standard output and status.
// A body that returns ends the child with status 0.
ChildResult RunInChild(const std::function<void()>& body,
                       const std::function<void(CChildProcess&)>& prepare = nullptr)
{
    CChildProcess child;
    if (prepare)
        prepare(child);
    std::string error;
    ChildResult result;
    if (!child.StartFunction(body, error) || !child.Wait(60.0)) {
        ADD_FAILURE() << "the child did not run to its end: " << error;
        return result;
    }
    result.exited = child.Exit().exited;
    result.status = child.Exit().status;
    result.output = child.Output();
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
    // Where SDL itself takes the call (sdl2-compat's software renderer for an
    // accelerated one), the text the wrapper refuses it with; else null.
    const char* acceptedText = nullptr;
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
    // The dummy driver has no OpenGL. (A window too large to make is no
    // question all releases answer alike: SDL 2.32 makes one 100000 wide.)
    {"CSDL::CreateWindow",
     [] {
         SDL_Init(SDL_INIT_VIDEO);
         sdl.CreateWindow("no OpenGL", 0, 0, 8, 8, SDL_WINDOW_OPENGL);
     },
     [] {
         SDL_Init(SDL_INIT_VIDEO);
         SDL_CreateWindow("no OpenGL", 0, 0, 8, 8, SDL_WINDOW_OPENGL);
     }},
    {"CSDL::CreateRenderer",
     [] {
         RefuseSoftwareRenderer();
         sdl.CreateRenderer(MakeStage().window, -1, SDL_RENDERER_ACCELERATED);
     },
     [] {
         RefuseSoftwareRenderer();
         // What SDL tried on the way to a renderer it gave may be left in
         // its error text.
         if (SDL_CreateRenderer(MakeStage().window, -1, SDL_RENDERER_ACCELERATED) != nullptr)
             SDL_ClearError();
     },
     "Couldn't find matching render driver"},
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

using CheckedCallFails = testing::TestWithParam<FailureCase>;

TEST_P(CheckedCallFails, PrintsOnlyItsReportLineAndExitsWithOne)
{
    const FailureCase& c = GetParam();
    const ChildResult sdlSays = RunInChild([&] {
        c.direct();
        (void)std::fputs(SDL_GetError(), stdout);
    });
    const std::string text =
        sdlSays.output.empty() && c.acceptedText != nullptr ? c.acceptedText : sdlSays.output;
    ASSERT_FALSE(text.empty()) << "SDL did not refuse the call";

    const ChildResult result = RunInChild(c.throughWrapper);
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, "Error in " + std::string(c.where) + " : " + text + "\n");
}

INSTANTIATE_TEST_SUITE_P(Sdl, CheckedCallFails, testing::ValuesIn(kFailures),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.where).substr(6);
                         });

// The renderer choice (renderer_choice.h) through CSDL::CreateRenderer, on the
// software renderer that sdl2-compat gives where SDL 2 gives none: every SDL
// makes it when asked for it by its index, whatever the flags say.
struct RendererCase {
    const char* name;
    bool askedByName;  // SDL_RENDER_DRIVER=software, as the in-process tests run
    Uint32 flags;
    const char* output;
    int status;
};

std::ostream& operator<<(std::ostream& out, const RendererCase& c) { return out << c.name; }

const RendererCase kRenderers[] = {
    {"AcceleratedAskedFor", false, SDL_RENDERER_ACCELERATED,
     "Error in CSDL::CreateRenderer : Couldn't find matching render driver\n", 1},
    {"AcceleratedAskedForButSoftwareNamed", true, SDL_RENDERER_ACCELERATED, "", 0},
    {"NothingAskedFor", false, 0, "", 0},
    {"SoftwareAskedFor", false, SDL_RENDERER_SOFTWARE, "", 0},
};

int SoftwareRendererIndex()
{
    SDL_RendererInfo info;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i)
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == "software")
            return i;
    return -1;
}

using CreateRendererOnSoftware = testing::TestWithParam<RendererCase>;

TEST_P(CreateRendererOnSoftware, RefusesItOnlyWhereAnAcceleratedOneWasAskedFor)
{
    const RendererCase& c = GetParam();
    const ChildResult result = RunInChild([&] {
        if (!c.askedByName)
            RefuseSoftwareRenderer();
        if (SDL_Init(SDL_INIT_VIDEO) != 0 || SoftwareRendererIndex() < 0)
            _exit(2);
        sdl.CreateRenderer(SDL_CreateWindow("stage", 0, 0, 8, 8, 0), SoftwareRendererIndex(),
                           c.flags);
    });
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, c.output);
}

INSTANTIATE_TEST_SUITE_P(Sdl, CreateRendererOnSoftware, testing::ValuesIn(kRenderers),
                         [](const testing::TestParamInfo<RendererCase>& info) {
                             return std::string(info.param.name);
                         });

// With no display, SDL 2.26 falls back on its offscreen driver by itself; the
// program must refuse that, but run on offscreen or dummy when asked to.
struct DisplayCase {
    const char* name;
    const char* videoDriver;  // SDL_VIDEODRIVER, or null for none
    const char* hint;         // SDL_HINT_VIDEODRIVER set by the program, or null
    const char* output;       // on success the body prints the driver SDL chose
    int status;
};

std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.name; }

const DisplayCase kDisplays[] = {
    {"NoDisplayNoDriverAsked", nullptr, nullptr,
     "Error in CSDL::Init : No available video device\n", 1},
    // An empty SDL_VIDEODRIVER asks for no driver: SDL tries them all.
    {"NoDisplayEmptyDriverAsked", "", nullptr, "Error in CSDL::Init : No available video device\n",
     1},
    {"OffscreenAsked", "offscreen", nullptr, "offscreen", 0},
    {"DummyAsked", "dummy", nullptr, "dummy", 0},
    {"OffscreenAskedThroughTheHint", nullptr, "offscreen", "offscreen", 0},
    {"OffscreenAskedAfterX11", "x11,offscreen", nullptr, "offscreen", 0},
};

// A machine whose console SDL may open (a DRM device this user can use) has
// a display even without X11 or Wayland: SDL's kmsdrm driver comes before
// its offscreen fallback there.
bool ConsoleDisplayMayOpen()
{
    glob_t cards{};
    bool usable = false;
    if (glob("/dev/dri/card*", 0, nullptr, &cards) == 0)
        for (size_t i = 0; i < cards.gl_pathc && !usable; ++i)
            usable = access(cards.gl_pathv[i], R_OK | W_OK) == 0;
    globfree(&cards);
    return usable;
}

// Runs body in a child without a display, with the case's driver asked for.
ChildResult RunWithoutDisplay(const DisplayCase& c, const std::function<void()>& body)
{
    return RunInChild(
        [&] {
            if (c.hint != nullptr)
                SDL_SetHint(SDL_HINT_VIDEODRIVER, c.hint);
            body();
        },
        [&](CChildProcess& child) {
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
                child.UnsetEnv(name);
            if (c.videoDriver != nullptr)
                child.SetEnv("SDL_VIDEODRIVER", c.videoDriver);
        });
}

// What SDL itself does there: what it writes on standard output of its own
// (SDL 2.0.14's kmsdrm driver writes two lines when it finds no console), and
// the driver it chose, or its error text.
struct SdlAnswer {
    std::string ownOutput;
    bool initialised = false;
    std::string driverOrError;
};

SdlAnswer AskSdl(const DisplayCase& c)
{
    const char marker = '\x1f';
    const ChildResult result = RunWithoutDisplay(c, [&] {
        const bool initialised = SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) == 0;
        std::printf("%c%c%s", marker, initialised ? '1' : '0',
                    initialised ? SDL_GetCurrentVideoDriver() : SDL_GetError());
    });
    SdlAnswer answer;
    const std::size_t at = result.output.rfind(marker);
    if (at == std::string::npos || at + 1 >= result.output.size()) {
        ADD_FAILURE() << "SDL_Init did not return: " << result.output;
        return answer;
    }
    answer.ownOutput = result.output.substr(0, at);
    answer.initialised = result.output[at + 1] == '1';
    answer.driverOrError = result.output.substr(at + 2);
    return answer;
}

using InitWithoutDisplay = testing::TestWithParam<DisplayCase>;

TEST_P(InitWithoutDisplay, RefusesOnlyAFallbackNobodyAskedFor)
{
    const DisplayCase& c = GetParam();
    const bool noneAsked =
        (c.videoDriver == nullptr || *c.videoDriver == '\0') && c.hint == nullptr;
    if (noneAsked && ConsoleDisplayMayOpen())
        GTEST_SKIP() << "SDL may draw on this machine's console (/dev/dri): it has a display";
    const SdlAnswer sdlDoes = AskSdl(c);
    // SDL before 2.0.22 chooses its driver by SDL_VIDEODRIVER alone, SDL3 3.2
    // takes no list of drivers, SDL 2.0.14 finds its offscreen driver not
    // available: where SDL itself refuses, the program has nothing to add.
    if (c.status == 0 && !sdlDoes.initialised)
        GTEST_SKIP() << "this SDL itself refuses the driver asked for: " << sdlDoes.driverOrError;
    const ChildResult result = RunWithoutDisplay(c, [] {
        sdl.Init(SDL_INIT_TIMER | SDL_INIT_VIDEO);
        (void)std::fputs(SDL_GetCurrentVideoDriver(), stdout);
    });
    // Where SDL itself refuses a display nobody asked for (SDL3 takes an
    // empty SDL_VIDEODRIVER for a driver named ""), the report line gives
    // its words.
    const std::string expected = c.status == 0 || sdlDoes.initialised
                                     ? c.output
                                     : "Error in CSDL::Init : " + sdlDoes.driverOrError + "\n";
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, sdlDoes.ownOutput + expected);
}

INSTANTIATE_TEST_SUITE_P(Sdl, InitWithoutDisplay, testing::ValuesIn(kDisplays),
                         [](const testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.name);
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

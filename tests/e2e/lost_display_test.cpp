// The display goes away under a running trevane2, in each phase: the X server
// stops, or the Wayland compositor is killed. Either way the run must end as
// a failure, with status 1.
//
// On X11, Xlib's own handler of a lost connection writes its text to standard
// error and exits with status 1 at once; SDL offers no way to put the
// program's report line in its place, so standard output stays empty.
// On Wayland, SDL makes a quit request of the lost connection, and SDL 2.32
// and SDL3 crash in Mesa when they present on it. The program asks libwayland
// before and after every pump and before every present instead: the report
// line names CSDL::PumpEvents (or CSDL::RenderPresent, or in the display
// phase CSDL::PollEvent, whose SDL_PollEvent may pump again), and during the
// animation it comes before the curve is complete.
//
// On a compositor that draws no window decorations, as weston, SDL 2.26 draws
// them with libdecor. When the connection dies while events are still
// queued, libdecor's cairo plugin (0.1.1) spins in its dispatch for ever, at
// 100 % of a core, and SDL's SIGTERM handler can only queue a quit that is
// never read; in these tests it happened to about one run in four. That is a
// fault of the library, which the program cannot reach: these runs tell SDL
// to leave libdecor out (SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR=0), which weston's
// kiosk shell, drawing the window without decorations anyway, does not see.
//
// Where libdecor's GTK plugin is installed (as on a GNOME desktop), three
// more rows allow libdecor, which then draws with GTK (SDL3 3.4 loads the
// plugin even when told to leave libdecor out): GDK's own connection to the
// compositor, read inside the pump, must not end the run before the report
// line does (see platform/gdk_lost_display.h).
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/e2e/e2e_setup.h"
#include "tests/e2e/weston_run.h"
#include "tests/support/sdl_trace.h"

namespace {

const char* const lostWayland = " : Lost the connection to the Wayland display: ";

// On Wayland, with libdecor left out or allowed and drawing with its GTK
// plugin, as on a GNOME desktop.
enum class CSystem { X11, Wayland, WaylandWithGtkDecorations };

struct CLostCase {
    const char* name;
    CSystem system;
    CPhase phase;
    // Lost while the shim holds this call (the 50th), after the program's
    // own code before it and before SDL:
    // - SDL_PumpEvents, after the program's check of SDL's Wayland
    //   connection: libdecor's dispatch then lets GDK read its dead
    //   connection before SDL reads its own;
    // - SDL_RenderPresent on X11: the present's first request then meets a
    //   connection that the server has closed. xcb looks for something to
    //   read before it writes, and finds the connection closed.
    const char* held = nullptr;
    // With the held present on X11: the server is stopped (SIGSTOP) instead,
    // and the shim shuts the sending half of the program's connection
    // (TREVANE_SHUT_X_WRITES), so that Xlib's next write fails with EPIPE
    // before any read finds the loss. That is the write of a server that
    // closes the connection between xcb's look and its write, which raises
    // SIGPIPE; the run must still end with Xlib's report and status 1.
    bool writeFirst = false;
};

const CLostCase lostCases[] = {
    {"X11ServerStopsDuringAnimation", CSystem::X11, CPhase::Animation},
    {"X11ServerStopsInDisplayPhase", CSystem::X11, CPhase::Display},
    {"X11ServerStopsInsideAPresent", CSystem::X11, CPhase::Animation, "SDL_RenderPresent"},
    {"X11ServerClosesJustBeforeAWrite", CSystem::X11, CPhase::Animation, "SDL_RenderPresent", true},
    {"WaylandCompositorKilledDuringAnimation", CSystem::Wayland, CPhase::Animation},
    {"WaylandCompositorKilledInDisplayPhase", CSystem::Wayland, CPhase::Display},
    {"WaylandGtkDecorationsCompositorKilledDuringAnimation", CSystem::WaylandWithGtkDecorations,
     CPhase::Animation},
    {"WaylandGtkDecorationsCompositorKilledInDisplayPhase", CSystem::WaylandWithGtkDecorations,
     CPhase::Display},
    {"WaylandGtkDecorationsCompositorKilledInsideAPump", CSystem::WaylandWithGtkDecorations,
     CPhase::Animation, "SDL_PumpEvents"},
};

// libdecor looks for its plugins in one folder, under the library's own
// (Debian's multiarch folder, or /usr/lib on other systems).
bool GtkPluginInstalled()
{
    std::error_code ignored;
    for (const char* folder : {"/usr/lib", "/usr/lib64", "/usr/local/lib"}) {
        if (std::filesystem::exists(std::string(folder) + "/libdecor/plugins-1/libdecor-gtk.so",
                                    ignored))
            return true;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
            if (std::filesystem::exists(entry.path() / "libdecor/plugins-1/libdecor-gtk.so",
                                        ignored))
                return true;
    }
    return false;
}

void PrintTo(const CLostCase& row, std::ostream* out) { *out << row.name; }

using LostDisplay = testing::TestWithParam<CLostCase>;

TEST_P(LostDisplay, EndsTheRunWithStatusOne)
{
    const CLostCase& row = GetParam();
    if (row.system != CSystem::X11 && CWestonServer::Find().empty())
        GTEST_SKIP() << "weston is not installed (Debian package weston): no Wayland run";
    if (row.system == CSystem::WaylandWithGtkDecorations && !GtkPluginInstalled())
        GTEST_SKIP() << "libdecor's GTK plugin is not installed (Debian package "
                        "libdecor-0-plugin-1-gtk, from Debian 13 on): no run with its decorations";
    const std::string tracePath = TestFilePath("trace");
    const std::string releasePath = TestFilePath("release");
    CProgramRun::Environment environment = TracedEnvironment(tracePath);

    CWestonRun wayland;
    CProgramRun& run = wayland.run;
    std::string error;
    if (row.held != nullptr)
        environment.emplace_back("TREVANE_HOLD", std::string(row.held) + ":50:" + releasePath);
    if (row.writeFirst)
        environment.emplace_back("TREVANE_SHUT_X_WRITES", "1");
    if (row.system == CSystem::X11) {
        ASSERT_TRUE(run.Start(programPath, environment, error)) << error;
        ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    } else {
        const bool allowed = row.system == CSystem::WaylandWithGtkDecorations;
        environment.emplace_back("SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR", allowed ? "1" : "0");
        ASSERT_TRUE(wayland.Start(environment, error)) << error;
    }
    if (row.held != nullptr) {
        ASSERT_NO_FATAL_FAILURE(WaitForTracedCalls(run, tracePath, "hold", 1));
    } else if (row.phase == CPhase::Animation) {
        // A second into the curve, counted in presents: on a loaded machine a
        // fixed wait could end while the window is still being made, and
        // weston killed then is a loss at start-up, not in the animation.
        ASSERT_NO_FATAL_FAILURE(WaitForTracedCalls(run, tracePath, "SDL_RenderPresent", 50));
    } else {
        ASSERT_NO_FATAL_FAILURE(WaitForDisplayPasses(run, tracePath));
    }

    if (row.system == CSystem::X11) {
        // The test's own connection must go first: Xlib would end this
        // process as well.
        run.client.Close();
        if (row.writeFirst)
            ASSERT_TRUE(run.server.Signal(SIGSTOP));
        else
            run.server.Stop();
    } else {
        wayland.weston.Kill();
    }
    if (row.held != nullptr)
        std::ofstream(releasePath).put('\n');

    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "the program did not end: " << run.program.TimedOut("its end");
    const CChildExit& exit = run.program.Exit();
    EXPECT_TRUE(exit.exited) << "ended by signal " << exit.signal;
    EXPECT_EQ(exit.status, 1);
    if (row.system == CSystem::X11) {
        EXPECT_EQ(run.program.Output(), "");
        // Xlib's two wordings, depending on how the connection broke.
        const std::string text = run.program.ErrorOutput();
        EXPECT_TRUE(text.find("fatal IO error") != std::string::npos ||
                    text.find("X connection to") != std::string::npos)
            << "not Xlib's text on standard error: " << text;
        return;
    }
    const std::string& output = run.program.Output();
    // Seen at the pump or poll after the kill, or at the present before it.
    const auto names = [&](const char* where) {
        return output.rfind(std::string("Error in ") + where + lostWayland, 0) == 0;
    };
    const bool named = names("CSDL::PumpEvents") || names("CSDL::RenderPresent") ||
                       (row.phase == CPhase::Display && names("CSDL::PollEvent"));
    EXPECT_TRUE(named) << "the output was: \"" << output
                       << "\"; standard error: " << run.program.ErrorOutput();
    EXPECT_EQ(output.find('\n'), output.size() - 1) << "not one line: " << output;

    // During the animation the run ends before the curve is complete.
    CSdlTrace trace;
    ASSERT_TRUE(trace.Read(tracePath, error)) << error;
    const std::size_t presents = trace.Count("SDL_RenderPresent");
    if (row.phase == CPhase::Animation) {
        EXPECT_LT(presents, static_cast<std::size_t>(leafCount))
            << "the run went on to the end of the curve";
    }
}

INSTANTIATE_TEST_SUITE_P(EachSystemAndPhase, LostDisplay, testing::ValuesIn(lostCases),
                         [](const testing::TestParamInfo<CLostCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

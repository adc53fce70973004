// The running window is the installed desktop entry's, as a desktop sees it:
// on X11 under openbox its WM_CLASS class is the entry's StartupWMClass and
// it carries the program's icon (_NET_WM_ICON, the 48 px picture of the
// icons that are installed); on Wayland, in weston's log of the program's
// requests, its app_id is the entry's id. Each window is the only one the
// program ever maps.
#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "tests/e2e/weston_run.h"
#include "tests/support/openbox.h"

namespace {

const char* const desktopEntryPath = TREVANE_DESKTOP_ENTRY_PATH;
const char* const iconPath = TREVANE_ICON_PATH;

// The entry's id is its file name without ".desktop".
std::string EntryId()
{
    std::string name = desktopEntryPath;
    name = name.substr(name.rfind('/') + 1);
    return name.substr(0, name.size() - std::string(".desktop").size());
}

// The value of key in the entry's [Desktop Entry] group, "" without one.
std::string EntryValue(const std::string& key)
{
    std::ifstream entry(desktopEntryPath);
    std::string line;
    while (std::getline(entry, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

void EndWithSigterm(CProgramRun& run)
{
    ASSERT_TRUE(run.program.Signal(SIGTERM));
    ASSERT_TRUE(run.program.Wait(timeoutSeconds))
        << "SIGTERM did not end the program: " << run.program.TimedOut("its end");
    EXPECT_TRUE(run.program.Exit().exited && run.program.Exit().status == 0)
        << "status " << run.program.Exit().status << ", signal " << run.program.Exit().signal;
    EXPECT_EQ(run.program.Output(), "");
}

TEST(DesktopEntry, OpenboxSeesOneWindowOfTheEntrysClassWithTheProgramsIcon)
{
    CProgramRun run;
    COpenbox openbox;
    ASSERT_NO_FATAL_FAILURE(StartUnderOpenbox(run, openbox, ProgramEnvironment()));
    // openbox's frame is the top-level window that is mapped.
    ExpectOneWindowFromTheStart(run);

    const std::string startupClass = EntryValue("StartupWMClass");
    EXPECT_EQ(startupClass, EntryId()) << "the entry's StartupWMClass";
    std::string instance;
    std::string windowClass;
    ASSERT_TRUE(run.client.GetClass(run.window, instance, windowClass)) << "no WM_CLASS";
    EXPECT_EQ(windowClass, startupClass)
        << "WM_CLASS is \"" << instance << "\", \"" << windowClass << "\"";

    CPicture icon;
    bool opaque = false;
    ASSERT_TRUE(run.client.GetIcon(run.window, icon, opaque)) << "the window has no _NET_WM_ICON";
    CPicture expected;
    std::string error;
    ASSERT_TRUE(expected.ReadPng(iconPath, error)) << error;
    const std::string difference = icon.DescribeDifference(expected);
    EXPECT_EQ(difference, "") << "seen:     " << KeepPicture(icon, "icon")
                              << "\nexpected: " << iconPath;
    EXPECT_TRUE(opaque) << "the icon is not opaque";

    ASSERT_NO_FATAL_FAILURE(EndWithSigterm(run));
}

// A user who names the program's windows otherwise, for a desktop or a
// window manager's rules of their own, does so with SDL_VIDEO_X11_WMCLASS:
// that name wins over the entry's. SDL 2 gives it to both halves of
// WM_CLASS, sdl2-compat to the class only.
TEST(DesktopEntry, AUsersOwnWmClassWins)
{
    CProgramRun::Environment environment = ProgramEnvironment();
    environment.emplace_back("SDL_VIDEO_X11_WMCLASS", "users-own-class");
    CProgramRun run;
    std::string error;
    ASSERT_TRUE(run.Start(programPath, environment, error)) << error;
    ASSERT_TRUE(run.WaitForWindow("Trevane 2", timeoutSeconds)) << NoWindowReason(run);
    std::string instance;
    std::string windowClass;
    ASSERT_TRUE(run.client.GetClass(run.window, instance, windowClass)) << "no WM_CLASS";
    EXPECT_EQ(windowClass, "users-own-class")
        << "WM_CLASS is \"" << instance << "\", \"" << windowClass << "\"";
}

// libwayland writes every request of the program to its standard error
// (WAYLAND_DEBUG=1), a line such as
// [1234.567]  -> xdg_toplevel@24.set_app_id("org.trevane.Trevane2").
int CountOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(DesktopEntry, WestonSeesOneToplevelWithTheEntrysIdAsItsAppId)
{
    if (CWestonServer::Find().empty())
        GTEST_SKIP() << "weston is not installed (Debian package weston): no Wayland run";
    CWestonRun wayland;
    const std::string tracePath = TestFilePath("trace");
    CProgramRun::Environment environment = TracedEnvironment(tracePath);
    environment.emplace_back("WAYLAND_DEBUG", "1");
    std::string error;
    ASSERT_TRUE(wayland.Start(environment, error)) << error;
    CProgramRun& run = wayland.run;
    // Until the first present SIGTERM ends the program as if uncaught: the
    // toplevel and its name come before it.
    ASSERT_NO_FATAL_FAILURE(WaitForTracedCalls(run, tracePath, "SDL_RenderPresent", 1));
    ASSERT_NO_FATAL_FAILURE(EndWithSigterm(run));

    const std::string log = run.program.ErrorOutput();
    const std::string appId = ".set_app_id(\"" + EntryId() + "\")";
    EXPECT_EQ(CountOf(log, ".get_toplevel("), 1) << "toplevels the program made";
    EXPECT_GE(CountOf(log, appId), 1) << "no request " << appId << " among the program's "
                                      << CountOf(log, ".set_app_id(") << " set_app_id requests";
    EXPECT_EQ(CountOf(log, ".set_app_id("), CountOf(log, appId)) << "another app_id was set";
}

}  // namespace

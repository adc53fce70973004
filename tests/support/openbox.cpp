/*
 * Looks openbox up, starts it on the run's display and holds the caller until the run's X client
 * reports a window manager or gives up.
 */
#include "tests/support/openbox.h"

std::string COpenbox::Find() { return CChildProcess::FindInPath("openbox"); }

bool COpenbox::Start(CProgramRun& run, std::string& error, double timeoutSeconds)
{
    const std::string path = Find();
    if (path.empty()) {
        error = "openbox is not installed (Debian package openbox; scripts/test installs it)";
        return false;
    }
    openbox.SetEnv("DISPLAY", run.server.Display());
    openbox.UnsetEnv("LD_PRELOAD");  // meant for the program under test
    if (!openbox.Start(path, {"--sm-disable"}, error))
        return false;
    if (run.client.WaitForWindowManager(timeoutSeconds))
        return true;
    // Wait(0) tells an openbox that has ended, whose error output is quoted, from one still
    // running.
    error = openbox.Wait(0) ? "openbox ended at once: " + openbox.ErrorOutput()
                            : "openbox never managed windows";
    return false;
}

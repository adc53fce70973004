// What the end-to-end tests share: where they find the built program, the SDL
// shim, trevane_xprobe and the reference picture, where they leave the
// pictures they saw (the build passes these in), and the environment the
// program runs with.
#pragma once

#include <string>

#include "tests/support/program_run.h"

inline const char* const programPath = TREVANE2_PATH;
inline const char* const sdlShimPath = TREVANE_SDL_SHIM_PATH;
inline const char* const xprobePath = TREVANE_XPROBE_PATH;
inline const char* const referencePath = TREVANE_REFERENCE_PATH;
inline const char* const outputDirectory = TREVANE_E2E_OUTPUT_DIR;

// Empty, except in the sanitizer tree: there the program runs with the ASan
// runtime preloaded first (so that a preloaded shim may follow it) and Mesa's
// GLX libraries after it. SDL unloads those before LeakSanitizer looks, and
// what their own globals still hold would then show up as leaks of unknown
// code; kept loaded, it is seen as reachable.
inline const char* const sanitizerPreload = TREVANE_E2E_PRELOAD;

// For a run whose window never came: whether the program still runs, what it
// wrote, and what the screen holds instead.
inline std::string NoWindowReason(CProgramRun& run)
{
    const bool ended = run.program.Wait(0);
    std::string reason = "no window titled \"Trevane 2\": the program ";
    if (!ended)
        reason += "still runs";
    else if (run.program.Exit().exited)
        reason += "exited with status " + std::to_string(run.program.Exit().status);
    else
        reason += "was ended by signal " + std::to_string(run.program.Exit().signal);
    return reason + "; its output: \"" + run.program.Output() + "\"; its standard error: \"" +
           run.program.ErrorOutput() + "\"; the windows on the screen:\n" +
           run.client.DescribeWindows();
}

// The program's environment: extraPreload (a shim) goes after the sanitizer's.
inline CProgramRun::Environment ProgramEnvironment(const std::string& extraPreload = "")
{
    std::string preload = sanitizerPreload;
    if (!extraPreload.empty())
        preload += (preload.empty() ? "" : " ") + extraPreload;
    if (preload.empty())
        return {};
    return {{"LD_PRELOAD", preload}};
}

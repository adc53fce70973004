// What the end-to-end tests share: where they find the built program, the SDL
// shim and the reference picture, where they leave the pictures they saw (the
// build passes these in), and the environment the program runs with.
#pragma once

#include <string>

#include "tests/support/program_run.h"

inline const char* const programPath = TREVANE2_PATH;
inline const char* const sdlShimPath = TREVANE_SDL_SHIM_PATH;
inline const char* const referencePath = TREVANE_REFERENCE_PATH;
inline const char* const outputDirectory = TREVANE_E2E_OUTPUT_DIR;

// Empty, except in the sanitizer tree: there the program runs with the ASan
// runtime preloaded first (so that a preloaded shim may follow it) and Mesa's
// GLX libraries after it. SDL unloads those before LeakSanitizer looks, and
// what their own globals still hold would then show up as leaks of unknown
// code; kept loaded, it is seen as reachable.
inline const char* const sanitizerPreload = TREVANE_E2E_PRELOAD;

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

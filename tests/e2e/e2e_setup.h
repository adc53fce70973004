// What the end-to-end tests share: where they find the built program, the SDL
// shim, trevane_xprobe and the reference picture, where they leave what they
// saw (the build passes these in), the facts of a run they rely on, the
// environment the program runs with, and the steps that several tests take.
#pragma once

#include <cstddef>
#include <string>

#include "tests/support/openbox.h"
#include "tests/support/picture.h"
#include "tests/support/program_run.h"
#include "tests/support/sdl_trace.h"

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

// A run of the program: 1024 leaves, each shown and followed by a 20 ms
// pause, so the animation lasts at least 20.48 s, and the last leaf is shown
// after 1023 pauses.
inline constexpr int leafCount = 1024;
inline constexpr double animationSeconds = 20.48;
inline constexpr double lastLeafSeconds = 20.46;
// Only there to stop a hanging run; no test asserts how fast anything is. A
// whole run takes 21 to 23 s on an idle machine, and each wait of a test is
// counted as CDeadline counts it, so that a loaded machine stretches it with
// the run: at a load of ten runnable tasks a core, 120 s are about 1200.
inline constexpr double timeoutSeconds = 120.0;

// A quit request is taken on the first display pass that pumps after it is
// due, or on the next one when a run of motion came before it: the run is
// one event, and the display loop takes one event a pass.
inline constexpr std::size_t duePasses = 2;

enum class CPhase { Animation, Display };
enum class CEnding { CloseRequest, Sigterm };

// A file of this test's own in the output folder, NAME.WHAT (NAME the test's
// suite and name), with the folder made and no file left from an earlier run.
std::string TestFilePath(const std::string& what);
// Writes a picture the test saw (or expected) as PNG and returns where, for a
// failure message.
std::string KeepPicture(const CPicture& picture, const std::string& what);

// Starts run's X server, openbox on it, and the program with environment
// under openbox, and waits for the program's window; fails the test where any
// of them does not come.
void StartUnderOpenbox(CProgramRun& run, COpenbox& openbox,
                       const CProgramRun::Environment& environment);

// For a run whose window never came: whether the program still runs, what it
// wrote, and what the screen holds instead.
std::string NoWindowReason(CProgramRun& run);

// The program's environment: extraPreload (a shim) goes after the sanitizer's.
CProgramRun::Environment ProgramEnvironment(const std::string& extraPreload = "");
// With the SDL shim tracing the run's calls into tracePath.
CProgramRun::Environment TracedEnvironment(const std::string& tracePath);

// Sleeps until the program has run this long.
void SleepUntil(const CProgramRun& run, double secondsSinceStart);
// Waits until the trace shows this many calls of function; fails the test if
// the program ends or never gets there.
void WaitForTracedCalls(CProgramRun& run, const std::string& tracePath, const std::string& function,
                        std::size_t count);
// The same for display passes (polls: the animation never polls).
void WaitForDisplayPasses(CProgramRun& run, const std::string& tracePath, std::size_t passes = 1);
// Waits until the last leaf, the only one that reaches (639, 240) of the
// block, is shown in window with the block's (0, 0) at (left, top), and then
// a moment longer, and captures the settled picture. Fails the test if the
// program ends first or the leaf comes before 1023 pauses have passed.
void WaitForFinishedPicture(CProgramRun& run, XWindowId window, CPicture& picture, int left = 0,
                            int top = 0);
// The window that maps first is the one that stays: from the start until
// now, and at least the run's first second, exactly one top-level window was
// mapped and none unmapped or destroyed. Call it while the window is up.
void ExpectOneWindowFromTheStart(CProgramRun& run);
// The end of a run asked to close: status 0, nothing written, and not before
// the curve was complete.
void ExpectCleanExitAfterTheCurve(CProgramRun& run);

// When the shim traced a call, on the clock of CProgramRun::Clock.
CProgramRun::Clock::time_point TraceTime(const CTraceCall& call);
// When the present that showed this leaf (1 to 1024) returned; time_point::max()
// when the trace has not got so far.
CProgramRun::Clock::time_point LeafShown(const CSdlTrace& trace, int leaf);
// The display passes, counted in the trace, from the first one after when up
// to the one that took the quit request; the whole count when it never came.
std::size_t PassesUntilTheQuit(const CSdlTrace& trace, CProgramRun::Clock::time_point when);

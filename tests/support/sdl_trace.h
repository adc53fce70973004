// CSdlTrace reads the trace that tests/support/sdl_shim.cpp writes for
// TREVANE_TRACE: one line per SDL call of a run that matters for its order.
// The end-to-end tests count and order the calls with it. A file still being
// written may be read, whole or, to follow a run as it goes, only what was
// added since the last read: a last line without its newline is left for the
// next read.
#pragma once

#include <cstddef>
#include <ios>
#include <string>
#include <vector>

struct CTraceCall {
    double seconds = 0;    // CLOCK_MONOTONIC, the clock of std::chrono::steady_clock
    std::string function;  // "SDL_RenderPresent", ..., "delete[]"
    std::vector<std::string> arguments;

    // The i-th argument, or "" when the line has fewer.
    std::string Argument(std::size_t i) const;
};

class CSdlTrace {
public:
    // Event types as the trace writes them.
    static constexpr const char* quitType = "0x100";
    static constexpr const char* motionType = "0x400";

    bool Read(const std::string& path, std::string& error);
    // Adds the lines written since the last Read or ReadMore of this file.
    bool ReadMore(const std::string& path, std::string& error);

    const std::vector<CTraceCall>& Calls() const { return calls; }
    // False when another library's operator delete[] came first (ASan's).
    bool TracesDelete() const { return tracesDelete; }

    std::size_t Count(const std::string& function) const;
    // The first call of function at or after from; Calls().size() when none.
    std::size_t Find(const std::string& function, std::size_t from = 0) const;
    // The display loop polls once a pass; the animation never polls.
    std::size_t DisplayPasses() const { return Count("SDL_PollEvent"); }
    // The SDL_PollEvent that took the quit request; Calls().size() when none.
    std::size_t QuitTaken() const;

private:
    bool AddLines(const std::string& text, std::string& error);

    std::vector<CTraceCall> calls;
    std::streamoff linesEnd = 0;  // where the last whole line read ends
    bool tracesDelete = true;
};

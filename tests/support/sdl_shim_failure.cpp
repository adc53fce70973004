// The shim's injected failures: TREVANE_FAIL=FUNCTION:N makes the N-th call
// of that one function fail the way SDL fails (see sdl_shim.cpp).
#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "tests/support/sdl_shim.h"

namespace {

const shim::CCallAt& Injection()
{
    // The variable is parsed on the first call and kept for the life of the process, so changing
    // the environment later has no effect.
    static const shim::CCallAt injection = [] {
        shim::CCallAt parsed = shim::ReadCallAt("TREVANE_FAIL", false);
        const char* known[] = {"SDL_CreateWindow",  "SDL_CreateRenderer", "SDL_CreateTexture",
                               "SDL_UpdateTexture", "SDL_RenderCopy",     "SDL_PeepEvents"};
        // An unset variable gives an empty name, which passes. A name outside the list ends the
        // process, so a misspelt one cannot leave a test running without its failure.
        bool isKnown = parsed.function.empty();
        for (const char* name : known)
            isKnown = isKnown || parsed.function == name;
        if (!isKnown) {
            (void)std::fprintf(stderr, "trevane sdl shim: cannot fail %s\n",
                               parsed.function.c_str());
            std::abort();
        }
        return parsed;
    }();
    return injection;
}

}  // namespace

bool shim::FailThisCall(const char* function, long& calls)
{
    // With SDL_RenderCopy:3, the first two calls return false and the third sets the error text
    // and returns true.
    if (!IsTheCall(Injection(), function, calls))
        return false;
    SDL_SetError("injected failure of %s, call %ld", function, calls);
    return true;
}

// The shim's injected failures: TREVANE_FAIL=FUNCTION:N makes the N-th call
// of that one function fail the way SDL fails (see sdl_shim.cpp).
#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/sdl_shim.h"

namespace {

struct CInjection {
    std::string function;  // empty: fail nothing
    long call = 0;
};

// Parsed once, at the first call of a function that can fail, and kept from then on.
const CInjection& Injection()
{
    static const CInjection injection = [] {
        CInjection parsed;
        const char* text = std::getenv("TREVANE_FAIL");
        if (text == nullptr || *text == '\0')
            return parsed;
        const char* colon = std::strchr(text, ':');
        char* end = nullptr;
        parsed.call = colon == nullptr ? 0 : std::strtol(colon + 1, &end, 10);
        // SDL_RenderCopy:2 gives call 2; SDL_RenderCopy:2x stops at the x and aborts, as does a
        // number below 1. Without a colon end stays null, so that test must come before *end.
        if (colon == nullptr || parsed.call < 1 || *end != '\0') {
            (void)std::fprintf(
                stderr, "trevane sdl shim: TREVANE_FAIL must be FUNCTION:CALL, not %s\n", text);
            std::abort();
        }
        parsed.function.assign(text, colon);
        // The functions in sdl_shim.cpp that call FailThisCall: a name added here without such a
        // call there would be accepted and never fail.
        const char* known[] = {"SDL_CreateWindow", "SDL_CreateRenderer", "SDL_CreateTexture",
                               "SDL_UpdateTexture", "SDL_RenderCopy"};
        bool isKnown = false;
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
    ++calls;
    const CInjection& injection = Injection();
    // Equality, so the calls after the N-th go through again; an empty function matches no
    // caller's name.
    if (injection.function != function || injection.call != calls)
        return false;
    SDL_SetError("injected failure of %s, call %ld", function, calls);
    return true;
}

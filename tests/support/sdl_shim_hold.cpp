// The shim's hold: TREVANE_HOLD=FUNCTION:N:FILE stops the N-th call of that
// one function before it reaches SDL, until FILE exists (see sdl_shim.cpp).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <time.h>

#include "tests/support/sdl_shim.h"

namespace {

struct CHold {
    std::string function;  // empty: hold nothing
    long call = 0;
    std::string file;
};

const CHold& Hold()
{
    // The variable is parsed once, at the first call, and later changes to the environment go
    // unseen. A static's initialisation is thread-safe, so threads may arrive here together.
    static const CHold hold = [] {
        CHold parsed;
        const char* text = std::getenv("TREVANE_HOLD");
        if (text == nullptr || *text == '\0')
            return parsed;
        const char* colon = std::strchr(text, ':');
        char* end = nullptr;
        parsed.call = colon == nullptr ? 0 : std::strtol(colon + 1, &end, 10);
        // For SDL_Init:2:/tmp/go, strtol reads 2 and must stop exactly at the second colon, which
        // leaves /tmp/go as the file. Further colons belong to the file name.
        if (colon == nullptr || parsed.call < 1 || end == nullptr || *end != ':' ||
            end[1] == '\0') {
            (void)std::fprintf(
                stderr, "trevane sdl shim: TREVANE_HOLD must be FUNCTION:CALL:FILE, not %s\n",
                text);
            std::abort();
        }
        parsed.function.assign(text, colon);
        parsed.file = end + 1;
        return parsed;
    }();
    return hold;
}

}  // namespace

void shim::HoldThisCall(const char* function, long& calls)
{
    // Counted before the comparison, so the first call is number 1.
    ++calls;
    const CHold& hold = Hold();
    if (hold.function != function || hold.call != calls)
        return;
    // Traced before the wait, so the trace shows the hold while it lasts.
    Trace("hold %s %ld", function, calls);
    struct stat found;
    // One millisecond between looks; the wait itself has no time limit.
    const timespec pause{0, 1000000};
    while (stat(hold.file.c_str(), &found) != 0)
        nanosleep(&pause, nullptr);
}

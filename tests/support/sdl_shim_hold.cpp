// The shim's hold: TREVANE_HOLD=FUNCTION:N:FILE stops the N-th call of that
// one function before it reaches SDL, until FILE exists (see sdl_shim.cpp).
#include <sys/stat.h>
#include <time.h>

#include "tests/support/sdl_shim.h"

namespace {

const shim::CCallAt& Hold()
{
    static const shim::CCallAt hold = shim::ReadCallAt("TREVANE_HOLD", true);
    return hold;
}

}  // namespace

bool shim::HoldThisCall(const char* function, long& calls)
{
    if (!IsTheCall(Hold(), function, calls))
        return false;
    Trace("hold %s %ld", function, calls);
    struct stat found;
    const timespec pause{0, 1000000};
    while (stat(Hold().rest.c_str(), &found) != 0)
        nanosleep(&pause, nullptr);
    return true;
}

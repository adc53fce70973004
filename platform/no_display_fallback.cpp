#include "platform/no_display_fallback.h"

#include <cstring>

// With the driver hint (or SDL_VIDEODRIVER) set, SDL tries only the drivers
// it names.
bool FellBackOnNoDisplay()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((asked != nullptr && *asked != '\0') || driver == nullptr)
        return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

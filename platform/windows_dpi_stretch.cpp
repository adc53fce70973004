#include "platform/windows_dpi_stretch.h"

#include <SDL.h>

// SDL before 2.24 (Debian 11 has 2.0.14) names no such hint; the name is SDL's.
#ifndef SDL_HINT_WINDOWS_DPI_SCALING
#define SDL_HINT_WINDOWS_DPI_SCALING "SDL_WINDOWS_DPI_SCALING"
#endif

void AvoidWindowsDpiStretch()
{
#ifdef _WIN32
    // SDL_WINDOWS_DPI_SCALING=0 in the environment still wins over the hint.
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
#endif
}

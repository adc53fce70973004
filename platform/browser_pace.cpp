#include "platform/browser_pace.h"

#include <SDL.h>

void PresentAtTheBrowsersPace(SDL_Renderer* renderer)
{
#ifdef __EMSCRIPTEN__
    // In a browser SDL gives the page its turn after every present with a zero
    // timeout, which Chromium stretches to 4 ms, a fifth of each leaf's pause
    // on top of it. The pause that follows every present gives the page its
    // turn anyway, and SDL_Delay needs the hint on to do so (without it, it
    // spins and the tab freezes): it is off for the present alone.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
    SDL_RenderPresent(renderer);
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "1");
#else
    SDL_RenderPresent(renderer);
#endif
}

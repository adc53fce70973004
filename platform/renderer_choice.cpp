/*
 * Checks the requested flags and the driver hint against what the finished renderer reports of
 * itself.
 */
#include "platform/renderer_choice.h"

bool RefuseUnaskedSoftwareRenderer(SDL_Renderer* renderer, Uint32 flags)
{
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    SDL_RendererInfo info;
    // The query must succeed before info.flags is read, since info starts uninitialised; an empty
    // hint counts as unset.
    if ((flags & SDL_RENDERER_ACCELERATED) != 0 && (asked == nullptr || *asked == '\0') &&
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        SDL_SetError("Couldn't find matching render driver");
        return true;
    }
    return false;
}

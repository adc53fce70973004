// SDL 2 reads the name at SDL_Init from two variables of the environment, and
// from no hint: SDL_VIDEO_X11_WMCLASS on X11 (both halves of WM_CLASS) and
// SDL_VIDEO_WAYLAND_WMCLASS on Wayland. sdl2-compat reads no such variable;
// it takes either name as a hint and turns it into SDL3's SDL_HINT_APP_ID,
// which SDL3 sends as the app_id and as WM_CLASS's class (the instance stays
// the executable's name). A variable that the user has set wins, as it would
// over a hint.
#include "platform/program_name.h"

#include <SDL.h>

void NameTheProgram()
{
    const char* const names[] = {"SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    for (const char* name : names) {
        SDL_setenv(name, TREVANE_APP_ID, 0);
        SDL_SetHint(name, SDL_getenv(name));
    }
}

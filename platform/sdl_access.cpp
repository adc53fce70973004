#include "platform/sdl_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef SDL_VIDEO_DRIVER_WAYLAND
// Only where SDL has a Wayland driver: on Windows this header brings in
// <windows.h>, whose CreateWindow macro would rename the method below.
#include <SDL_syswm.h>
#endif

CSDL sdl;

namespace {

// SDL 2.26 falls back on its offscreen driver when no display answers; the
// dummy driver is never picked unasked, but it shows nothing either. With the
// driver hint (or SDL_VIDEODRIVER) set, SDL tries only the drivers it names.
bool FellBackOnNoDisplay()
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* driver = SDL_GetCurrentVideoDriver();
    if ((asked != nullptr && *asked != '\0') || driver == nullptr)
        return false;
    return std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// SDL 2.26's Wayland driver turns a compositor that has gone away into an
// ordinary quit request and sets no error text. libwayland keeps the fatal
// error of the connection, and SDL hands out the connection with the window's
// system information. Returns the error (an errno value), or 0.
int LostDisplayError()
{
#ifdef SDL_VIDEO_DRIVER_WAYLAND
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL numbers its windows from 1, and the program makes only one.
    SDL_Window* window = SDL_GetWindowFromID(1);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (driver == nullptr || std::strcmp(driver, "wayland") != 0 || window == nullptr ||
        SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND)
        return 0;
    // SDL has loaded the library already; this only finds it.
    void* library = SDL_LoadObject("libwayland-client.so.0");
    using GetError = int (*)(wl_display*);
    const auto getError =
        reinterpret_cast<GetError>(SDL_LoadFunction(library, "wl_display_get_error"));
    const int error = getError == nullptr ? 0 : getError(info.info.wl.display);
    SDL_UnloadObject(library);
    return error;
#else
    return 0;
#endif
}

}  // namespace

int CSDL::Init(Uint32 flags)
{
    const int result = SDL_Init(flags);
    if (result != 0)
        Error("CSDL::Init");
    if ((flags & SDL_INIT_VIDEO) != 0 && FellBackOnNoDisplay()) {
        // Later SDL releases refuse in the same words.
        SDL_SetError("No available video device");
        Error("CSDL::Init");
    }
    return result;
}

SDL_Window* CSDL::CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    SDL_Window* window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (window == nullptr)
        Error("CSDL::CreateWindow");
    return window;
}

SDL_Renderer* CSDL::CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
    if (renderer == nullptr)
        Error("CSDL::CreateRenderer");
    return renderer;
}

int CSDL::SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    const int result = SDL_SetRenderDrawColor(renderer, r, g, b, a);
    if (result != 0)
        Error("CSDL::SetRenderDrawColor");
    return result;
}

int CSDL::RenderClear(SDL_Renderer* renderer)
{
    const int result = SDL_RenderClear(renderer);
    if (result != 0)
        Error("CSDL::RenderClear");
    return result;
}

SDL_Texture* CSDL::CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h)
{
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, w, h);
    if (texture == nullptr)
        Error("CSDL::CreateTexture");
    return texture;
}

int CSDL::UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch)
{
    const int result = SDL_UpdateTexture(texture, rect, pixels, pitch);
    if (result != 0)
        Error("CSDL::UpdateTexture");
    return result;
}

int CSDL::RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                     const SDL_Rect* destination)
{
    const int result = SDL_RenderCopy(renderer, texture, source, destination);
    if (result != 0)
        Error("CSDL::RenderCopy");
    return result;
}

void CSDL::DestroyWindow(SDL_Window* window) { SDL_DestroyWindow(window); }

void CSDL::DestroyRenderer(SDL_Renderer* renderer) { SDL_DestroyRenderer(renderer); }

void CSDL::DestroyTexture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

void CSDL::Quit() { SDL_Quit(); }

void CSDL::Delay(Uint32 ms) { SDL_Delay(ms); }

int CSDL::PollEvent(SDL_Event* event)
{
    const int result = SDL_PollEvent(event);
    if (result == 1 && event->type == SDL_QUIT) {
        const int lost = LostDisplayError();
        if (lost != 0) {
            SDL_SetError("Lost the connection to the Wayland display: %s", std::strerror(lost));
            Error("CSDL::PollEvent");
        }
    }
    return result;
}

int CSDL::PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                     Uint32 maxType)
{
    return SDL_PeepEvents(events, count, action, minType, maxType);
}

void CSDL::PumpEvents() { SDL_PumpEvents(); }

void CSDL::RenderPresent(SDL_Renderer* renderer)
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

Uint64 CSDL::GetPerformanceCounter() { return SDL_GetPerformanceCounter(); }

Uint64 CSDL::GetPerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

void CSDL::Error(const char* where)
{
    std::printf("Error in %s : %s\n", where, SDL_GetError());
    std::exit(1);
}

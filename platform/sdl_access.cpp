#include "platform/sdl_access.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/broken_pipes.h"
#include "platform/browser_pace.h"
#include "platform/gdk_lost_display.h"
#include "platform/no_display_fallback.h"
#include "platform/program_icon.h"
#include "platform/program_name.h"
#include "platform/quit_signals.h"
#include "platform/renderer_choice.h"
#include "platform/wayland_watch.h"
#include "platform/windows_dpi_stretch.h"

CSDL sdl;

namespace {

// Where libdecor draws with GTK, GDK's own connection is read in the SDL call
// that follows a check: its loss is reported in that call's name.
CGdkLostDisplay gdkLostDisplay;

// A lost display is a failure, not a close request: it ends the run at once
// with the report line, during the animation as well.
void CheckDisplay(const char* where)
{
    gdkLostDisplay.During(where);
    const int lost = LostWaylandDisplayError();
    if (lost != 0) {
        SDL_SetError("Lost the connection to the Wayland display: %s", std::strerror(lost));
        sdl.Error(where);
    }
}

}  // namespace

int CSDL::Init(Uint32 flags)
{
    IgnoreBrokenPipes();
    CatchQuitSignals();
    NameTheProgram();
    AvoidWindowsDpiStretch();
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
    WatchWaylandDisplay(window);
    gdkLostDisplay.Watch();
    return window;
}

SDL_Renderer* CSDL::CreateRenderer(SDL_Window* window, int index, Uint32 flags)
{
    gdkLostDisplay.During("CSDL::CreateRenderer");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, index, flags);
    if (renderer == nullptr)
        Error("CSDL::CreateRenderer");
    if (RefuseUnaskedSoftwareRenderer(renderer, flags))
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

void CSDL::SetWindowIcon(SDL_Window* window)
{
    // ARGB8888 names the word's value, so the words need no byte order.
    static Uint32 words[programIconSize * programIconSize];
    for (int i = 0; i < programIconSize * programIconSize; ++i)
        words[i] = 0xFF000000u | 0x010101u * programIconGrey[i];
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        words, programIconSize, programIconSize, 32, programIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr)
        return;
    SDL_SetWindowIcon(window, icon);  // SDL keeps a copy of its own
    SDL_FreeSurface(icon);
}

void CSDL::ShowWindow(SDL_Window* window) { SDL_ShowWindow(window); }

void CSDL::DestroyWindow(SDL_Window* window)
{
    SDL_DestroyWindow(window);
    ForgetWaylandDisplay();
}

void CSDL::DestroyRenderer(SDL_Renderer* renderer) { SDL_DestroyRenderer(renderer); }

void CSDL::DestroyTexture(SDL_Texture* texture) { SDL_DestroyTexture(texture); }

void CSDL::Quit() { SDL_Quit(); }

void CSDL::Delay(Uint32 ms) { SDL_Delay(ms); }

int CSDL::PollEvent(SDL_Event* event)
{
    CheckDisplay("CSDL::PollEvent");
    const int result = SDL_PollEvent(event);
    CheckDisplay("CSDL::PollEvent");
    return result;
}

int CSDL::PeepEvents(SDL_Event* events, int count, SDL_eventaction action, Uint32 minType,
                     Uint32 maxType)
{
    return SDL_PeepEvents(events, count, action, minType, maxType);
}

void CSDL::FlushEvents(Uint32 minType, Uint32 maxType) { SDL_FlushEvents(minType, maxType); }

int CSDL::GetRendererOutputSize(SDL_Renderer* renderer, int* width, int* height)
{
    return SDL_GetRendererOutputSize(renderer, width, height);
}

void CSDL::PumpEvents()
{
    CheckDisplay("CSDL::PumpEvents");
    SDL_PumpEvents();
    SendPendingQuit();
    CheckDisplay("CSDL::PumpEvents");
}

void CSDL::RenderPresent(SDL_Renderer* renderer)
{
    CheckDisplay("CSDL::RenderPresent");
    DeferQuitSignals();
    PresentAtTheBrowsersPace(renderer);
}

Uint64 CSDL::GetPerformanceCounter() { return SDL_GetPerformanceCounter(); }

Uint64 CSDL::GetPerformanceFrequency() { return SDL_GetPerformanceFrequency(); }

void CSDL::Error(const char* where)
{
    // Standard output may be a pipe whose reader has gone: the write that
    // fails must not end the process by SIGPIPE instead of the exit below.
    IgnoreBrokenPipes();
    std::printf("Error in %s : %s\n", where, SDL_GetError());
    std::exit(1);
}

// CLeafRecorder's hold on SDL: SDL_RenderPresent, SDL_PumpEvents and
// SDL_Delay, defined here, come before libSDL2's in an executable that links
// the recorder. Each calls SDL's own through dlsym(RTLD_NEXT), except a pause
// while a recording runs, which looks at the frame instead of sleeping.
#include <SDL.h>
#include <dlfcn.h>

#include "tests/support/leaf_recorder.h"

// Defined here, next to the overrides, on purpose: CLeafRecorder::Record uses
// it, so a link that takes the recorder from its static library takes this
// file, and with it the overrides, too. Nothing else in the program names them.
CLeafRecorder* CLeafRecorder::active = nullptr;

extern "C" void SDLCALL SDL_RenderPresent(SDL_Renderer* renderer)
{
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (CLeafRecorder::active != nullptr)
        CLeafRecorder::active->OnPresent();
}

extern "C" void SDLCALL SDL_PumpEvents(void)
{
    using Pump = void (*)();
    static const auto real = reinterpret_cast<Pump>(dlsym(RTLD_NEXT, "SDL_PumpEvents"));
    real();
    if (CLeafRecorder::active != nullptr)
        CLeafRecorder::active->OnPump();
}

extern "C" void SDLCALL SDL_Delay(Uint32 ms)
{
    if (CLeafRecorder::active != nullptr)
        return CLeafRecorder::active->OnPause(ms);
    using Delay = void (*)(Uint32);
    static const auto real = reinterpret_cast<Delay>(dlsym(RTLD_NEXT, "SDL_Delay"));
    real(ms);
}

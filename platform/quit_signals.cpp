// SDL catches SIGTERM and SIGINT in SDL_Init, before it connects to the
// window system, and its handler only notes a quit request for its next
// event pump. An X server that takes the connection and then never answers
// (measured with SDL 2.26.5 on Debian 12 and an Xvfb stopped with SIGSTOP)
// keeps SDL_Init waiting in XOpenDisplay for ever (SDL_CreateWindow and
// SDL_CreateRenderer wait for its answers too); nothing pumps there, so
// SIGTERM no longer ended the process, and only SIGKILL did.
//
// Every SDL (2.0.14, 2.26, 2.32, and SDL3, which sdl2-compat runs on)
// installs its handler only where a signal still has its default action,
// and none when SDL_HINT_NO_SIGNAL_HANDLERS is set. So the program installs
// its own handler first, and sets the hint as well. Until the first present,
// the handler gives the signal its default action back and raises it again:
// the process ends as it would have with no handler at all. From then on it
// only notes the signal, and SendPendingQuit queues the SDL_QUIT that SDL's
// pump would have queued, so a SIGTERM during the animation still waits for
// the finished curve. A server that freezes later holds the
// program in a present, where the signal is a quit request as with SDL.
//
// On Windows and in a browser nothing changes: SDL keeps its own handling.
#include "platform/quit_signals.h"

#include <SDL.h>

#if (defined(__unix__) || defined(__APPLE__)) && !defined(__EMSCRIPTEN__)
#include <csignal>
#include <initializer_list>
#include <signal.h>  // sigaction, which <csignal> does not declare

namespace {

volatile std::sig_atomic_t deferring = 0;
volatile std::sig_atomic_t pending = 0;

}  // namespace

extern "C" {

// Only async-signal-safe calls: sigemptyset, sigaction and raise.
static void OnQuitSignal(int number)
{
    if (deferring != 0) {
        pending = 1;
        return;
    }
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(number, &byDefault, nullptr);
    // Blocked while this handler runs: it ends the process as the handler returns.
    static_cast<void>(raise(number));
}
}

void CatchQuitSignals()
{
    if (SDL_GetHintBoolean(SDL_HINT_NO_SIGNAL_HANDLERS, SDL_FALSE))
        return;
    for (const int number : {SIGINT, SIGTERM}) {
        struct sigaction current = {};
        if (sigaction(number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) != 0 ||
            current.sa_handler != SIG_DFL)
            continue;
        struct sigaction caught = {};
        caught.sa_handler = OnQuitSignal;
        sigemptyset(&caught.sa_mask);
        // A call the signal interrupts goes on, rather than failing with EINTR.
        caught.sa_flags = SA_RESTART;
        sigaction(number, &caught, nullptr);
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

void DeferQuitSignals() { deferring = 1; }

void SendPendingQuit()
{
    if (pending == 0)
        return;
    pending = 0;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

#else

void CatchQuitSignals() {}

void DeferQuitSignals() {}

void SendPendingQuit() {}

#endif

// SIGTERM and SIGINT, the two signals that SDL turns into a quit request.
// CSDL catches them itself instead of SDL, so that a start-up that waits for
// ever on the window system can still be ended (see quit_signals.cpp).
#pragma once

// Before SDL_Init: from here until DeferQuitSignals, either signal ends the
// process as if nobody caught it (status 143 or 130 in a shell), and SDL is
// told to leave both alone. A signal that the process was started with
// ignored, or that SDL is asked to leave alone from outside, stays as it is.
void CatchQuitSignals();
// Once the first frame is being presented: from then on either signal is a
// quit request, as SDL makes it.
void DeferQuitSignals();
// After each pump of the window system's events: queues SDL_QUIT when a
// deferred signal has come since the last call, where SDL's own pump would.
void SendPendingQuit();

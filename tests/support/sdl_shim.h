// What the SDL shim's files share (sdl_shim.cpp): the real SDL functions,
// the injected failures, the hold, the trace, and whether the shim's operator delete[]
// is the one in force. Only the shim includes it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

// Hidden: the shim gives a program SDL's functions and operator delete[], and
// no names of its own.
#pragma GCC visibility push(hidden)
namespace shim {

// The next definition of name after the shim's: SDL's own.
template <typename Function> Function Real(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        (void)std::fprintf(stderr, "trevane sdl shim: no real %s: %s\n", name, dlerror());
        std::abort();
    }
    return reinterpret_cast<Function>(found);
}

// Which call of which function a variable names: FUNCTION:CALL, or with a
// rest FUNCTION:CALL:REST (TREVANE_FAIL, TREVANE_HOLD).
struct CCallAt {
    std::string function;  // empty: the variable is not set
    long call = 0;
    std::string rest;
};
// Reads the variable; one that is set but not in that form ends the process
// with a line on standard error that names the form.
CCallAt ReadCallAt(const char* variable, bool withRest);
// Counts a call of function; true when it is the one that at names.
bool IsTheCall(const CCallAt& at, const char* function, long& calls);

// Counts the calls of one function; true on the call that must fail
// (TREVANE_FAIL), after setting SDL's error text for it.
bool FailThisCall(const char* function, long& calls);

// Counts the calls of one function; on the call to hold (TREVANE_HOLD),
// writes "hold FUNCTION N" to the trace and waits until the hold's file
// exists. True on that call.
bool HoldThisCall(const char* function, long& calls);

// One line of the trace (TREVANE_TRACE): the time, then format's text.
void Trace(const char* format, ...);

// The block last handed to SDL_UpdateTexture: the one delete[] worth a line.
void NoteBlock(const void* pixels);
// Writes the delete[] line if pointer is that block.
void TraceDelete(void* pointer);

// Whether the process's operator delete[] is the shim's: not when
// AddressSanitizer's runtime was loaded first.
bool DeleteIsOurs();

}  // namespace shim
#pragma GCC visibility pop

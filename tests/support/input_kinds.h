// The kinds of input that the end-to-end tests and the bench put over the
// program's window through CInputFlood, each at its one rate, written only
// here. Four are what a person does, at about the rates of fast typing,
// scrolling and clicking, and of a mouse that never rests, and one is all of
// them at once; the two floods, a fast mouse and a long scroll, would fill
// SDL's queue of 65,535 events within the animation. tests/e2e/desktop_test
// runs them in the BusyDesktop cases; `trevane_pace flood --kind NAME` runs
// one, and scripts/bench each one that `trevane_pace kinds` lists.
#pragma once

#include <cstring>

#include "tests/support/input_flood.h"

struct CInputKind {
    const char* name;
    CInputRates rates;
};

// Rates in motion events, key strokes, wheel notches and clicks a second.
inline constexpr CInputKind inputKinds[] = {
    {"typing", {0, 30, 0, 0, false}},        {"wheel", {0, 0, 20, 0, false}},
    {"clicks", {0, 0, 0, 2, false}},         {"motion", {1000, 0, 0, 0, false}},
    {"all", {1000, 30, 20, 2, false}},       {"motion-flood", {5000, 0, 0, 0, false}},
    {"wheel-flood", {0, 0, 4000, 0, false}},
};

// The kind of that name, or null.
inline const CInputKind* FindInputKind(const char* name)
{
    for (const CInputKind& kind : inputKinds)
        if (std::strcmp(kind.name, name) == 0)
            return &kind;
    return nullptr;
}

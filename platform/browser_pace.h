// The present in a browser (Emscripten), where SDL gives the page its turn
// after every present and the pause after each present already does: the
// present goes without SDL's yield (see browser_pace.cpp for why it matters).
// Elsewhere this is SDL_RenderPresent itself. CSDL::RenderPresent presents
// through it.
#pragma once

struct SDL_Renderer;

void PresentAtTheBrowsersPace(SDL_Renderer* renderer);

// The name by which the window system knows the program's windows, and by
// which a desktop matches them to the desktop entry: the Wayland app_id, and
// the class of the X11 WM_CLASS, which the entry names in StartupWMClass.
// Left alone, SDL names them after the executable, trevane2. CSDL::Init sets
// the name first (see program_name.cpp for how each SDL reads it).
#pragma once

// Before SDL_Init: a variable of the environment that the user has set wins.
void NameTheProgram();

// CGdkLostDisplay works around GDK ending the process on a lost Wayland
// compositor. Where libdecor draws the window's decorations with its GTK
// plugin (a GNOME desktop has it; seen with libdecor 0.2.5 and GTK 3.24.52 on
// Debian unstable), GDK holds a Wayland connection of its own, which libdecor's
// dispatch reads inside SDL_PumpEvents. When the compositor has gone, GDK
// writes "Error reading events from display: Broken pipe" (or one of three
// other texts) through GLib's log and calls _exit(1) at once, so no atexit
// handler runs. The program's check of SDL's own connection, made just before
// the pump, cannot close that race: the compositor may go after it. GLib's log
// writer, which the program as GLib's application may set, is the one hook
// before that _exit: CSDL sets it through this class, and it turns GDK's
// message into the program's report line, naming the gateway call under way.
#pragma once

#include <string>

class CGdkLostDisplay {
public:
    // Sets GLib's log writer when GDK is loaded (libdecor has loaded its GTK
    // plugin); without GDK in the process it does nothing. Call it once: GLib
    // takes one writer for the life of the process. Every message still goes
    // to GLib's default writer, on standard error as before.
    void Watch();
    // The gateway call that the report line names if GDK's connection breaks
    // now.
    void During(const char* where) { call = where; }

    // For a message of GDK's (domain "Gdk") that comes before its _exit(1),
    // the system's text of the error it names ("Broken pipe"); otherwise "".
    static std::string LostReason(const std::string& domain, const std::string& message);

private:
    const char* call = "CSDL::CreateWindow";
};

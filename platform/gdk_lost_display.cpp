#include "platform/gdk_lost_display.h"

#include <SDL.h>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "platform/sdl_access.h"

#ifdef SDL_VIDEO_DRIVER_WAYLAND
#include <dlfcn.h>

namespace {

// GLib's own types, as <glib/gmessages.h> declares them: the program is not
// built against GLib, and finds it only where libdecor has loaded it.
struct CLogField {
    const char* key;
    const void* value;
    long length;  // gssize: -1 for a text that ends with its nul
};
using LogWriter = int (*)(int level, const CLogField* fields, std::size_t count, void* data);
using SetLogWriter = void (*)(LogWriter writer, void* data, void (*freeData)(void*));

LogWriter defaultWriter = nullptr;

std::string FieldText(const CLogField* fields, std::size_t count, const char* key)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (std::strcmp(fields[i].key, key) != 0 || fields[i].value == nullptr)
            continue;
        const char* text = static_cast<const char*>(fields[i].value);
        return fields[i].length < 0 ? std::string(text)
                                    : std::string(text, static_cast<std::size_t>(fields[i].length));
    }
    return "";
}

int Write(int level, const CLogField* fields, std::size_t count, void* data)
{
    const int result = defaultWriter(level, fields, count, nullptr);
    const std::string reason = CGdkLostDisplay::LostReason(FieldText(fields, count, "GLIB_DOMAIN"),
                                                           FieldText(fields, count, "MESSAGE"));
    if (!reason.empty()) {
        SDL_SetError("Lost the connection to the Wayland display: %s", reason.c_str());
        sdl.Error(*static_cast<const char**>(data));
    }
    return result;
}

}  // namespace
#endif

void CGdkLostDisplay::Watch()
{
#ifdef SDL_VIDEO_DRIVER_WAYLAND
    // RTLD_NOLOAD finds a library that is loaded already, and loads none.
    void* gdk = dlopen("libgdk-3.so.0", RTLD_NOW | RTLD_NOLOAD);
    void* glib = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (gdk == nullptr || glib == nullptr)
        return;
    const auto setWriter = reinterpret_cast<SetLogWriter>(dlsym(glib, "g_log_set_writer_func"));
    defaultWriter = reinterpret_cast<LogWriter>(dlsym(glib, "g_log_writer_default"));
    if (setWriter == nullptr || defaultWriter == nullptr)
        return;
    // The writer is told which call is under way through the field itself.
    setWriter(Write, static_cast<void*>(&call), nullptr);
#endif
}

std::string CGdkLostDisplay::LostReason(const std::string& domain, const std::string& message)
{
    if (domain != "Gdk")
        return "";
    // GDK 3.24's Wayland event source (gdk/wayland/gdkeventsource.c) writes
    // one of these just before its _exit(1); the first two end with the
    // system's text of the error, the third has it in parentheses.
    for (const char* prefix : {"Error reading events from display: ", "Error flushing display: "})
        if (message.rfind(prefix, 0) == 0 && message.size() > std::strlen(prefix))
            return message.substr(std::strlen(prefix));
    const std::size_t open = message.find(" (");
    const std::size_t close = message.find(") dispatching to Wayland display.");
    if (message.rfind("Error ", 0) == 0 && open != std::string::npos &&
        close != std::string::npos && open + 2 < close)
        return message.substr(open + 2, close - open - 2);
    // Its socket was hung up on: what libwayland reports at its next read.
    if (message == "Lost connection to Wayland compositor.")
        return std::strerror(EPIPE);
    return "";
}

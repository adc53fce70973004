// CWindowWatch is a run's view of its program's window, through the run's X
// connection (CXClient's). It hears of the window the moment the server maps
// it (no polling, so the time is exact), follows it when SDL replaces the
// window with a new one, and speaks to it as a window manager would: the close
// request (WM_DELETE_WINDOW, straight or through the window manager), the
// _NET_WM_PING that SDL answers when it reads its window system's events, and
// pointer motion through XTest. It is the one helper that sends the program's
// window anything.
//
// It also sees every frame the program presents, through the server's DAMAGE
// extension: with SDL's OpenGL renderer on Mesa's software rasteriser, each
// SDL_RenderPresent puts the whole back buffer into the window in one request,
// which the server reports as one damaged rectangle the size of the window.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;  // NOLINT(bugprone-reserved-identifier): Xlib's own name for Display

class CWindowWatch {
public:
    using Clock = std::chrono::steady_clock;

    CWindowWatch() = default;
    CWindowWatch(const CWindowWatch&) = delete;
    CWindowWatch& operator=(const CWindowWatch&) = delete;
    ~CWindowWatch() { Close(); }

    // Starts listening on the connection at once, so open it before starting
    // the program: a window mapped before this call is never seen. The
    // connection stays its owner's.
    bool Open(_XDisplay* connection, std::string& error);
    void Close();
    // The title of the window to hold, also of one already mapped.
    void Follow(const std::string& title);

    // The connection's descriptor, for poll: readable when events have come.
    int Fd() const;
    // Takes every event that has come. Call it before each poll: Xlib may
    // already hold events that the descriptor no longer announces.
    void Pump();

    bool HasWindow() const { return window != 0; }
    // The window held now, 0 when there is none. Under a reparenting window
    // manager it is the client window inside the manager's frame.
    unsigned long HeldWindow() const { return window; }
    // Where the window held now is on the screen.
    int OriginX() const { return originX; }
    int OriginY() const { return originY; }
    // When the first top-level window was mapped (the server must be the
    // program's own), when the window now held was, and how many windows with
    // the title have been. An SDL program that shows its window before its
    // renderer exists sees it replaced by SDL's OpenGL renderer, gone again
    // within milliseconds: it is the held one, mapped later, that stays.
    std::optional<Clock::time_point> FirstMapTime() const { return firstMap; }
    Clock::time_point WindowMapTime() const { return windowMap; }
    int MapCount() const { return mapCount; }
    // How often a top-level window (under a window manager, its frame) has
    // been mapped, and how often one of them has been unmapped or destroyed
    // again, since Open.
    int TopLevelMaps() const { return topLevelMaps; }
    int TopLevelUnmaps() const { return topLevelUnmaps; }
    // When the program answered the latest ping, if it has.
    std::optional<Clock::time_point> PongTime() const { return pong; }
    // When each frame reached the window now held, in order, as the driver
    // received the server's notice. A window that SDL replaced takes its
    // frames with it: the list starts again with the new window.
    const std::vector<Clock::time_point>& FrameTimes() const { return frames; }

    // The close request (the ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW
    // that a window manager sends when its close button is pressed) and the
    // ping are sent to the window now, when there is one, and again to any
    // window that replaces it: a request to a window SDL destroys is lost.
    // RequestClose returns once the server has the request, true when it
    // took it without an error.
    bool RequestClose();
    void Ping();
    // _NET_CLOSE_WINDOW for the window held now, to the root window, as a
    // pager or a taskbar sends it: a window manager then closes the window
    // the way its close button does, and checks with _NET_WM_PING that the
    // program still answers. Returns as RequestClose does.
    bool RequestCloseThroughWindowManager();

    // Moves the pointer to (x, y) in the window, as a real mouse would, or to
    // the screen's bottom-right corner, away from every window. The request
    // is only queued: Flush or Sync sends it.
    bool MovePointer(int x, int y);
    bool MovePointerToCorner();
    void Flush();
    // Returns once the server has handled every request sent so far, true
    // when none of them failed.
    bool Sync();

private:
    // Holds the window with the title in this top-level window, if any.
    void Consider(unsigned long top);
    void ReadGeometry();
    void SendClose();
    void SendPing();
    void ConsiderDamage(int x, int y, int width, int height, Clock::time_point now);

    _XDisplay* connection = nullptr;
    std::string title;
    unsigned long root = 0;
    unsigned long window = 0;
    unsigned long windowTop = 0;  // the window itself, or a window manager's frame around it
    int originX = 0;
    int originY = 0;
    int width = 0;
    int height = 0;
    int damageEventBase = 0;
    unsigned long damage = 0;  // on the root window, which sees every window's drawing
    std::vector<Clock::time_point> frames;
    // The rows below the window's top that the strips of a frame drawn in
    // pieces have covered so far, top down: 0 when none is under way.
    int stripRows = 0;
    std::map<unsigned long, Clock::time_point> mapped;  // top-level windows, when mapped
    std::optional<Clock::time_point> firstMap;
    Clock::time_point windowMap;
    int mapCount = 0;
    int topLevelMaps = 0;
    int topLevelUnmaps = 0;
    bool closeRequested = false;
    long pingSerial = 0;  // 0 while no ping is outstanding
    std::optional<Clock::time_point> pong;
};

/*
 * Runs weston in a temporary folder of its own and reports it ready once its socket exists there.
 * The folder's path is the state that the steps share: Start sets it, Log reads from it, and Stop
 * deletes the folder and empties the path. Log therefore has to be called before Stop. A Start
 * that fails after making the folder leaves it for Stop, which the destructor also calls.
 */
#include "tests/support/weston_server.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <thread>

std::string CWestonServer::Find() { return CChildProcess::FindInPath("weston"); }

bool CWestonServer::Start(const std::string& xDisplay, std::string& error, double timeoutSeconds)
{
    const std::string path = Find();
    if (path.empty()) {
        error = "weston is not installed (Debian package weston)";
        return false;
    }
    // mkdtemp replaces the six X's in place, so the string must be writable.
    std::string folder = CChildProcess::TemporaryFolder() + "/trevane-wayland-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {  // mkdtemp makes it 0700
        error = "cannot make a runtime folder for weston";
        return false;
    }
    runtimeDirectory = folder;
    weston.SetEnv("XDG_RUNTIME_DIR", runtimeDirectory);
    weston.SetEnv("DISPLAY", xDisplay);
    weston.UnsetEnv("WAYLAND_DISPLAY");
    weston.UnsetEnv("LD_PRELOAD");  // meant for the program under test
    // Width and height are passed in scaled units: 1280 x 960 at scale 2 asks for 640 x 480. The
    // division drops any remainder.
    const std::vector<std::string> arguments = {"--backend=x11-backend.so",
                                                std::string("--socket=") + socketName,
                                                "--width=" + std::to_string(outputWidth / scale),
                                                "--height=" + std::to_string(outputHeight / scale),
                                                "--scale=" + std::to_string(scale),
                                                "--shell=kiosk-shell.so",
                                                "--use-pixman",
                                                "--no-input",
                                                "--idle-time=0",
                                                "--log=" + runtimeDirectory + "/weston.log"};
    if (!weston.Start(path, arguments, error))
        return false;

    CDeadline deadline(timeoutSeconds);
    const std::string socketPath = runtimeDirectory + "/" + socketName;
    struct stat found;
    // A path that exists but is not a socket does not count. The short Wait both paces the polling
    // and notices a weston that has already ended.
    while (stat(socketPath.c_str(), &found) != 0 || !S_ISSOCK(found.st_mode)) {
        if (weston.Wait(0.02)) {
            error = "weston ended at once. Its log:\n" + Log();
            return false;
        }
        if (deadline.Passed()) {
            error = "weston made no socket in time. Its log:\n" + Log();
            return false;
        }
    }
    return true;
}

void CWestonServer::Kill()
{
    if (weston.Signal(SIGKILL))
        weston.Wait(10.0);
}

void CWestonServer::Stop()
{
    // SIGKILL follows only if weston outlives the five seconds it gets to end by itself.
    if (weston.Signal(SIGTERM) && !weston.Wait(5.0))
        Kill();
    if (!runtimeDirectory.empty()) {
        std::error_code ignored;
        // The error_code form does not throw on a failed removal, which matters because the
        // destructor runs this.
        std::filesystem::remove_all(runtimeDirectory, ignored);
        runtimeDirectory.clear();
    }
}

std::string CWestonServer::Log() const
{
    std::ifstream file(runtimeDirectory + "/weston.log");
    const std::string text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::size_t keep = 2000;
    // Only the tail is kept: a log of 5000 bytes is returned from offset 3000.
    return text.size() > keep ? text.substr(text.size() - keep) : text;
}

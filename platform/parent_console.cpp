// Windows only. trevane2.exe is a Windows (GUI-subsystem) program, so that
// started from the Start menu or Explorer it opens its one window and no
// console beside it. Windows gives such a program no console of its own, and
// a standard output only where the parent hands one over: cmd's
// `trevane2.exe > out.txt`, a pipe, a script's redirection. Started from a
// console window (cmd, PowerShell) with nothing redirected, its standard
// output has no handle, and the report line would be lost. So before main,
// and only when standard output has no valid handle, the program joins the
// console of the process that started it, if that one has a console, and
// writes its standard output there. It never makes a console: from Explorer
// there is none to join, and nothing changes.
//
// cmd and PowerShell do not wait at their prompt for a Windows program to end
// (a batch file and `start /wait` do): a report line may come after the next
// prompt, and %ERRORLEVEL% is not the program's status.
//
// This runs from a namespace-scope initialiser because nothing calls it: the
// file is its own object library, linked into the program itself
// (app/CMakeLists.txt), so the linker keeps it. Only Windows builds compile
// it; the guard is for clang-tidy, which reads every platform/ source on Linux.
#ifdef _WIN32
#include <cstdio>
#include <windows.h>

namespace {

bool HasValidStandardOutput()
{
    HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The C runtime's stdout was set up at start from the handle that is missing:
// it is opened again on the console's output, which AttachConsole made reachable.
bool WriteToParentConsole()
{
    if (HasValidStandardOutput() || !AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    return std::freopen("CONOUT$", "w", stdout) != nullptr;
}

[[maybe_unused]] const bool writesToParentConsole = WriteToParentConsole();

}  // namespace

#endif

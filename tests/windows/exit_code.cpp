// trevane_exit_code.exe: runs a Windows program, waits for it to end and
// writes its exit code to a file, for the checks of the Windows build under
// wine (scripts/platforms/windows.sh), which builds it with mingw-w64.
//
//   trevane_exit_code.exe FILE PROGRAM [ARGUMENTS...]
//
// The program gets this tool's standard input, output and error, and the
// rest of its command line as it was written, from PROGRAM on. The tool
// writes the program's exit code to FILE in decimal, with a line end, and
// ends with that code too.
//
// The file is why it exists. Wine gives a process one second to leave once
// its last thread has ended, and then kills it (SIGKILL): on a busy machine
// the status a Unix parent sees is then a signal, not the exit code. The
// exit code that Windows keeps, the one GetExitCodeProcess returns to a
// Windows parent as on Windows itself, is the program's own.
#include <cstdio>
#include <cwchar>
#include <windows.h>

namespace {

// The command line after its first argument, parsed as Windows parses a
// program's name: up to the closing quote when it begins with one, else up
// to the next blank. The paths this tool is given hold no quotes.
const wchar_t* SkipArgument(const wchar_t* line)
{
    while (*line == L' ' || *line == L'\t')
        ++line;
    if (*line == L'"') {
        const wchar_t* end = std::wcschr(line + 1, L'"');
        line = end ? end + 1 : line + std::wcslen(line);
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

// The standard handle as one the program can inherit, or none.
HANDLE Inheritable(DWORD which)
{
    HANDLE handle = GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr ||
        !SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT))
        return nullptr;
    return handle;
}

int Fail(const char* what)
{
    (void)std::fprintf(stderr, "trevane_exit_code: %s (Windows error %lu)\n", what,
                       static_cast<unsigned long>(GetLastError()));
    return 126;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc < 3) {
        (void)std::fprintf(stderr, "usage: trevane_exit_code FILE PROGRAM [ARGUMENTS...]\n");
        return 2;
    }
    // A copy: CreateProcessW may write into the command line it is given.
    const wchar_t* rest = SkipArgument(SkipArgument(GetCommandLineW()));
    static wchar_t commandLine[32768];
    if (std::wcslen(rest) >= sizeof commandLine / sizeof commandLine[0])
        return Fail("the command line is too long");
    std::wcscpy(commandLine, rest);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = Inheritable(STD_INPUT_HANDLE);
    startup.hStdOutput = Inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = Inheritable(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return Fail("the program could not be started");
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &code))
        return Fail("the program's exit code could not be read");

    HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return Fail("the exit code's file could not be made");
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%lu\n", static_cast<unsigned long>(code));
    DWORD written = 0;
    if (!WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr) ||
        written != static_cast<DWORD>(length) || !CloseHandle(file))
        return Fail("the exit code could not be written");
    return static_cast<int>(code);
}

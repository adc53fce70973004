// The shim's trace: TREVANE_TRACE=FILE appends one line per call that
// matters for the order of a run (see sdl_shim.cpp for what each writes).
#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "tests/support/sdl_shim.h"

namespace {

std::atomic<const void*> tracedBlock{nullptr};

void WriteLine(int fd, const char* text, int length)
{
    if (length > 0)
        (void)!write(fd, text, static_cast<size_t>(length));
}

// The trace file, opened on the first line; -1 when there is no trace.
int TraceFd()
{
    static const int fd = [] {
        const char* path = std::getenv("TREVANE_TRACE");
        if (path == nullptr || *path == '\0')
            return -1;
        const int opened = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (opened < 0) {
            (void)std::fprintf(stderr, "trevane sdl shim: cannot open %s\n", path);
            std::abort();
        }
        if (!shim::DeleteIsOurs()) {
            const char note[] = "# delete[] not traced\n";
            WriteLine(opened, note, static_cast<int>(sizeof note - 1));
        }
        return opened;
    }();
    return fd;
}

}  // namespace

// One line, written with one write(): lines from two threads never mix.
void shim::Trace(const char* format, ...)
{
    const int fd = TraceFd();
    if (fd < 0)
        return;
    // A time of 0 stands for a clock that could not be read.
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0)
        now = timespec{};
    char line[256];
    int length = std::snprintf(line, sizeof line, "%lld.%06ld ", static_cast<long long>(now.tv_sec),
                               now.tv_nsec / 1000);
    va_list arguments;
    va_start(arguments, format);
    // Room is kept for the newline; a longer entry is cut, never written past the line.
    const int room = static_cast<int>(sizeof line) - length - 1;
    // clang-tidy 14's va_list checker does not see the va_start above.
    const int written =
        // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized)
        std::vsnprintf(line + length, static_cast<size_t>(room) + 1, format, arguments);
    va_end(arguments);
    length += std::min(std::max(written, 0), room);
    line[length++] = '\n';
    WriteLine(fd, line, length);
}

void shim::NoteBlock(const void* pixels) { tracedBlock.store(pixels); }

void shim::TraceDelete(void* pointer)
{
    if (pointer != nullptr && pointer == tracedBlock.load())
        Trace("delete[] %p", pointer);
}

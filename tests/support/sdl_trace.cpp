/*
 * Turns the text of a trace into a list of calls and answers counts and searches over it. Read
 * starts afresh and ReadMore resumes at linesEnd; both go through AddLines, which moves that
 * offset past each whole line it takes. The searches return the list's size when nothing matches.
 */
#include "tests/support/sdl_trace.h"

#include <fstream>
#include <sstream>

std::string CTraceCall::Argument(std::size_t i) const
{
    return i < arguments.size() ? arguments[i] : std::string();
}

bool CSdlTrace::Read(const std::string& path, std::string& error)
{
    calls.clear();
    tracesDelete = true;
    linesEnd = 0;
    return ReadMore(path, error);
}

bool CSdlTrace::ReadMore(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file || !file.seekg(linesEnd)) {
        error = "cannot read the trace " + path;
        return false;
    }
    std::stringstream added;
    // When nothing was added, this sets a failure flag on the stream, but its text is still empty,
    // so the read succeeds with no new calls.
    added << file.rdbuf();
    return AddLines(added.str(), error);
}

bool CSdlTrace::AddLines(const std::string& text, std::string& error)
{
    std::size_t start = 0;
    // From "1.0 A\n2.0 B" only the first line is taken and linesEnd grows by 6, so the next read
    // begins at "2.0 B".
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        linesEnd += static_cast<std::streamoff>(end + 1 - start);
        if (line.rfind('#', 0) == 0) {
            // Once false, this stays false until Read resets it.
            tracesDelete = tracesDelete && line != "# delete[] not traced";
            continue;
        }
        std::istringstream words(line);
        CTraceCall call;
        if (!(words >> call.seconds >> call.function)) {
            error = "not a trace line: " + line;
            return false;
        }
        for (std::string word; words >> word;)
            call.arguments.push_back(word);
        calls.push_back(call);
    }
    return true;
}

std::size_t CSdlTrace::Count(const std::string& function) const
{
    std::size_t count = 0;
    for (const CTraceCall& call : calls)
        count += call.function == function ? 1 : 0;
    return count;
}

std::size_t CSdlTrace::Find(const std::string& function, std::size_t from) const
{
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].function == function)
            return i;
    return calls.size();
}

std::size_t CSdlTrace::QuitTaken() const
{
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].function == "SDL_PollEvent" && calls[i].Argument(0) == quitType)
            return i;
    return calls.size();
}

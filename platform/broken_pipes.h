// SIGPIPE, which a write to a pipe or socket whose other end has gone
// raises: the program ignores it for the whole run, so that such a write
// fails with EPIPE instead (see broken_pipes.cpp for the two writes that
// matter).
#pragma once

// From CSDL::Init, before SDL connects to anything, and again before the
// report line is written.
void IgnoreBrokenPipes();

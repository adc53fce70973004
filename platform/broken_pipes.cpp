// Two writes of the program can meet a reader that has gone:
// - the report line, on a standard output that is a pipe whose reader has
//   ended;
// - Xlib's requests to an X server that has just closed the connection. Xlib
//   reads the closed connection before it writes whenever it sees both at
//   once, but when the server closes it between the two, the write comes
//   first: one run in the whole test suite under load was ended so, by
//   SIGPIPE, with nothing on either output (Debian 12, SDL 2.26.5, Xvfb).
// SIGPIPE's default action ends the process at once, without the report.
// Ignored, the write fails with EPIPE: the report line is written, or Xlib
// takes the failed write as the lost connection it is, writes its own text
// and exits with status 1, as when it reads the closed connection first.
#include "platform/broken_pipes.h"

#include <csignal>

void IgnoreBrokenPipes()
{
#ifdef SIGPIPE
    static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
}

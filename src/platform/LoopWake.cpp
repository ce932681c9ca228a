/*
 * Registers the read end of a pipe with the message loop; Wake writes a byte that makes it
 * readable, and the callback empties it again.
 */
#include "platform/LoopWake.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <unistd.h>

namespace kantorel::platform
{
CLoopWake::CLoopWake()
{
    int ends[2] = { -1, -1 };
    if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    juce::LinuxEventLoop::registerFdCallback (readEnd, [this] (int fd) {
        char bytes[64];
        // Reads until the pipe is empty, or the loop would find it readable again at once.
        while (::read (fd, bytes, sizeof (bytes)) > 0)
            ++taken;
    });
}

CLoopWake::~CLoopWake()
{
    if (readEnd < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback (readEnd);
    ::close (readEnd);
    ::close (writeEnd);
}

void CLoopWake::Wake()
{
    if (writeEnd < 0)
        return;
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const auto written = ::write (writeEnd, &byte, 1);
}
} // namespace kantorel::platform

#pragma once
// Wakes the framework's message loop once more after a quit request. On Linux the loop
// waits in poll() until one of its descriptors turns readable, and leaves its wait only
// after a pass that dispatched something. A modal loop run inside a message callback (the
// save question of a quit) shares that pass's record of what it dispatched, so the outer
// pass can end believing it dispatched nothing; once the quit message is posted no other
// message may be posted (timers stop too), and the loop would wait for ever with the quit
// already received. A byte in a pipe of our own that the loop watches ends that wait.

namespace kantorel::platform
{
class CLoopWake
{
public:
    CLoopWake();  // message thread, with the message manager running
    ~CLoopWake(); // message thread

    // Makes the loop's next wait return at once; safe from any thread, never blocks.
    void Wake();
    // How many wake-ups the loop has taken.
    int Taken() const { return taken; }

private:
    int readEnd = -1, writeEnd = -1;
    int taken = 0;
};
} // namespace kantorel::platform

#pragma once
// Every subsystem keeps its process-wide state in one struct with a Reset(). ResetAll
// resets them all at once, so that a test starts from the state of a fresh process.

namespace kantorel
{
// Closes the main window and the open documents, then resets every subsystem's
// process-wide state. The bundled fonts and the installed platform look-and-feel stay
// (see the definition). Message thread only.
void ResetAll();
} // namespace kantorel

#pragma once
// The event list window of the application: created hidden at start-up, toggled by F11,
// destroyed by the application's tear-down. It lists the shown score's current measure.

namespace kantorel
{
class CListWnd;

void CreateEventListWindow();
void DestroyEventListWindow();
// F11: a visible window hides; a hidden one shows on top (made first when start-up did
// not), and the keyboard focus goes back to the main view.
void ToggleEventListWindow();
// Fills the F11 route of the main key handler. Called by WireStartup.
void InstallEventListHooks();
} // namespace kantorel

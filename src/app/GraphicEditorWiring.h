#pragma once
// The application's side of the graphic editor: the services it asks of the command
// floor, the hooks it fills (the main window's keys, the linear view's zoom and scroll,
// the palette's insert preview) and its place in the main view's lower container.

namespace kantorel
{
void InstallGraphicEditor();
} // namespace kantorel

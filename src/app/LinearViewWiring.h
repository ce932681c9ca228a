#pragma once
// The application's side of the linear views and the mixer: the services they ask of the
// command floor, the hooks of the lower floors they fill, the "Data View" and "Mixer View"
// commands, and their place in the main view's middle area.

namespace kantorel
{
class CMainView;
class CScore;

void InstallLinearViews();
// Places the track view and the mixer in the main view's middle area (after its own layout).
void LayoutLinearViews (CMainView& view);
// The two commands: each shows its view, or hides it when it shows.
void ShowDataView (bool show);
void ShowMixerView (bool show);
bool IsDataViewShown();
bool IsMixerViewShown();
// After the track rows of the shown document changed: the track list, the grid and the
// mixer's strips again. A moved track takes its mixer strip along.
void RefreshLinearViews();
void LinearViewsTrackMoved (CScore& score, int from, int to);
} // namespace kantorel

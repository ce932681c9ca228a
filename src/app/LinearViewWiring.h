#pragma once
// The application's side of the linear views and the mixer: the services they ask of the
// command floor, the hooks of the lower floors they fill, the "Data View" and "Mixer View"
// commands' views as the main view's containers hold them.

namespace kantorel
{
class CMainView;
class CScore;

void InstallLinearViews();
// Whether the main view shows the data view (the linear track view) and the mixer.
bool IsDataViewShown();
bool IsMixerViewShown();
// After the track rows of the shown document changed: the track list, the grid and the
// mixer's strips again. A moved track takes its mixer strip along.
void RefreshLinearViews();
void LinearViewsTrackMoved (CScore& score, int from, int to);
} // namespace kantorel

/*
 * Connects the layout dialogs to the application at start-up. The callbacks in the services are
 * handed to the score styles and the preferences, and three named handlers are registered for the
 * commands that open dialogs.
 */
#include "dialogs/LayoutDialogs.h"

#include "dialogs/ExtractPartsDlg.h"
#include "dialogs/MidiImportOptionsDlg.h"
#include "dialogs/PreferencesDlg.h"
#include "dialogs/ScoreStyleDlg.h"
#include "model/ModelState.h"
#include "model/Score.h"
#include "util/CommandIds.h"

namespace kantorel
{
void InstallLayoutDialogs (const TLayoutDialogServices& services)
{
    InstallMidiImportOptionsDialog();
    ScoreStyles().changed = services.refresh;
    PreferencesDialog().applied = services.relayoutViews;
    PreferencesDialog().themeChanged = services.repaintWindow;
    // The hooks above are set even when no handler can be registered; only the commands are left
    // out.
    if (! services.setHandler)
        return;
    services.setHandler ("score style",
                         [] (int id, int)
                         {
                             // The shown score is looked up when the command runs, not at
                             // installation, so the handler follows document changes and does
                             // nothing when no score is shown.
                             auto* shown = Model().shownScore;
                             if (shown == nullptr)
                                 return;
                             if (id == cmd::SaveScoreStyle)
                                 SaveScoreStyleAs (*shown);
                             else if (id == cmd::LoadScoreStyle)
                                 LoadScoreStyleCommand (*shown);
                         });
    services.setHandler ("preferences dialog", [] (int, int) { RunPreferencesDialog(); });
    services.setHandler ("extract parts",
                         [] (int, int)
                         {
                             if (auto* shown = Model().shownScore)
                                 RunExtractPartsDialog (*shown);
                         });
}
} // namespace kantorel

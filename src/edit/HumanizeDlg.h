#pragma once
// "Humanize": how far the playback start (in clocks) and the attack velocity of each
// note may wander either way.

#include "edit/HumanizeTask.h"
#include "widgets/Dialog.h"
#include "widgets/Label.h"

namespace kantorel
{
class CHumanizeDlg : public CDialog
{
public:
    explicit CHumanizeDlg (const THumanizeOptions& options);

    CLabel timingLabel, timingUnit, velocityLabel;
    CNumeric timing, velocity;

    // The dialog's amounts over the options (after Done).
    THumanizeOptions GetOptions (THumanizeOptions options) const;
};

// Runs the dialog on the options; false when cancelled.
bool RunHumanizeDialog (THumanizeOptions& options);
} // namespace kantorel

#pragma once
// Mix-in of the themed controls: ColorsChanged re-applies a control's colours from the
// current theme. It is called when the control is registered (AddColorListener) and after
// every theme change, as a listener of the settings; the destructor unregisters.

#include "settings/SettingsListener.h"

namespace kantorel
{
class CColorListener : public SettingsListener
{
public:
    ~CColorListener() override;
    virtual void ColorsChanged() = 0;

private:
    void ThemeChanged() override { ColorsChanged(); }
};

// Registers a listener with the settings unless it is there, then calls its ColorsChanged.
void AddColorListener (CColorListener* listener);
// Unregisters a listener.
void RemoveColorListener (CColorListener* listener);
} // namespace kantorel

/*
 * Ties themed controls to the settings' listener list: registering also applies the colours at
 * once, and a null listener is ignored.
 */
#include "widgets/ColorListener.h"

#include "settings/AppearancePrefs.h"

namespace kantorel
{
CColorListener::~CColorListener()
{
    RemoveColorListener (this);
}

void AddColorListener (CColorListener* listener)
{
    if (listener == nullptr)
        return;
    Settings().listeners.add (listener);
    listener->ColorsChanged();
}

void RemoveColorListener (CColorListener* listener)
{
    Settings().listeners.remove (listener);
}
} // namespace kantorel

#include "widgets/ColorListener.h"

#include "app/AppShell.h"

namespace kantorel
{
CColorListener::~CColorListener()
{
    RemoveColorListener (this);
}
} // namespace kantorel

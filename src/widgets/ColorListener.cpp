#include "widgets/ColorListener.h"

#include "widgets/AppShell.h"

namespace kantorel
{
CColorListener::~CColorListener()
{
    RemoveColorListener (this);
}
} // namespace kantorel

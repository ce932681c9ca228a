#pragma once
// Mix-in of the themed controls: ColorsChanged re-applies a control's colours from the
// current theme. It is called when the control is registered with the main view's
// colour-listener list and after every theme change; the destructor unregisters.

namespace kantorel
{
class CColorListener
{
public:
    virtual ~CColorListener();
    virtual void ColorsChanged() = 0;
};
} // namespace kantorel

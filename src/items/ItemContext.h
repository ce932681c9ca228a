#pragma once
// What an item asks of the staff, measure, system and document it stands in while it
// lays out, draws and hit-tests. The cell builds one context from its own objects and
// installs it for as long as its items work (TItemContextScope); items read the
// document's values through it, never from copies. Every operation has the least
// behaviour as its default (one five-line staff at the origin, one measure of 1024
// units, no partners), which is what an item sees outside any cell.

namespace kantorel
{
class CItemContext
{
public:
    CItemContext() = default;
    CItemContext (const CItemContext&) = delete;
    CItemContext& operator= (const CItemContext&) = delete;
    virtual ~CItemContext() = default;
};

// The context installed by the innermost scope, or the default context.
const CItemContext& ItemContext();

// Installs a context for the lifetime of the scope; scopes nest.
class TItemContextScope
{
public:
    explicit TItemContextScope (const CItemContext& context);
    TItemContextScope (const TItemContextScope&) = delete;
    TItemContextScope& operator= (const TItemContextScope&) = delete;
    ~TItemContextScope();

private:
    const CItemContext* previous;
};
} // namespace kantorel

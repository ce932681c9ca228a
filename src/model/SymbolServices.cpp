#include "model/SymbolServices.h"

namespace kantorel
{
namespace
{
TSymbolServices symbolServices;
}

TSymbolServices& SymbolServices()
{
    return symbolServices;
}
} // namespace kantorel

#include "settings/InstrumentTable.h"

namespace kantorel
{
namespace
{
InstrumentTableState instrumentTable;
}

InstrumentTableState& InstrumentTable()
{
    return instrumentTable;
}
} // namespace kantorel

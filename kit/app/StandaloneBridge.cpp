/*
 * Creates the bridge on first use, avoiding any dependence on static initialisation order.
 */
#include "StandaloneBridge.h"

namespace norvek
{

StandaloneBridge& StandaloneBridge::get()
{
    static StandaloneBridge bridge;
    return bridge;
}

} // namespace norvek

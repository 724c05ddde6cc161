/*
 * Returns the moved default if it is 0 or more; a negative or NaN override gives the factory
 * value.
 */
#include "ResponseParameter.h"

namespace norvek::tuner
{

float ResponseParameter::getDefaultValue() const
{
    const auto moved = defaultOverride.load (std::memory_order_relaxed);
    return moved >= 0.0f ? moved : factoryNormalised();
}

} // namespace norvek::tuner

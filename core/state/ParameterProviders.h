#pragma once

#include "Traits.h"

#include <optional>

namespace norvek
{

// A parameter's factory value, which the state store puts it to when the
// parameters are attached.
class FactoryDefaultProvider
{
public:
    virtual ~FactoryDefaultProvider() = default;

    // In the normalised range 0..1.
    virtual float factoryNormalised() const = 0;
};

// Traits a parameter asks the state store to use in place of the defaults.
class ParameterTraitsProvider
{
public:
    virtual ~ParameterTraitsProvider() = default;

    virtual std::optional<Traits> declaredTraits() const = 0;
};

} // namespace norvek

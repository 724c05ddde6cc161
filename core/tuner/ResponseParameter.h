#pragma once

#include "ResponseRange.h"
#include "WithFactory.h"

#include <atomic>

namespace norvek::tuner
{

// The tuner's "response" parameter: its default value can be moved at run
// time, so that a host's reset-to-default can return to a remembered value.
class ResponseParameter : public params::WithFactory<juce::AudioParameterFloat>
{
public:
    using WithFactory::WithFactory;

    // The override when set (at least 0), otherwise the factory value.
    float getDefaultValue() const override;

    // Normalised default set at run time; negative means unset. Written on
    // the message thread, read by the host on any thread.
    std::atomic<float> defaultOverride { -1.0f };
};

} // namespace norvek::tuner

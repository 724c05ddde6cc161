#include "WithFactory.h"

namespace norvek::params::detail
{

namespace
{
    // JUCE keeps both its parameters' setValue and their stored value
    // private, so an override can neither call the base's setValue nor reach
    // the store. Explicit instantiations may name private members: these
    // hand out pointers to the stored values, and nothing else uses them.
    template <typename Tag, typename Tag::Member member>
    struct Grant
    {
        friend constexpr typename Tag::Member storedValue (Tag) noexcept { return member; }
    };

    struct FloatStore
    {
        using Member = std::atomic<float> juce::AudioParameterFloat::*;
        friend constexpr Member storedValue (FloatStore) noexcept;
    };

    struct BoolStore
    {
        using Member = std::atomic<float> juce::AudioParameterBool::*;
        friend constexpr Member storedValue (BoolStore) noexcept;
    };

    template struct Grant<FloatStore, &juce::AudioParameterFloat::value>;
    template struct Grant<BoolStore, &juce::AudioParameterBool::value>;
} // namespace

void storeNormalised (juce::AudioParameterFloat& parameter, float normalised) noexcept
{
    // The float parameter stores its plain value, snapped to the range.
    (parameter.*storedValue (FloatStore {})).store (parameter.convertFrom0to1 (normalised));
}

void storeNormalised (juce::AudioParameterBool& parameter, float normalised) noexcept
{
    // The on/off parameter stores the normalised value itself.
    (parameter.*storedValue (BoolStore {})).store (normalised);
}

} // namespace norvek::params::detail

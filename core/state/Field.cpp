/*
 * Gives typed access to one property of a State's trees. Reads copy the property under the State's
 * lock, then convert and limit it, so a damaged or out-of-range stored value never reaches the
 * caller as it is. Writes are limited too, and skipped when nothing would change. With
 * realtimeMirror set, an atomic copy follows the value, updated by set and by the callback
 * registered with the State.
 */
#include "Field.h"

#include <cmath>
#include <limits>

namespace norvek
{

namespace
{
    template <typename T>
    constexpr FieldType fieldTypeOf() noexcept
    {
        if constexpr (std::is_same_v<T, bool>)
            return FieldType::boolean;
        else if constexpr (std::is_same_v<T, int>)
            return FieldType::integer;
        else
            return FieldType::floating;
    }

    template <typename T>
    juce::var toVar (T value)
    {
        // A var holds floating numbers as double, which represents each float exactly, so a value
        // read back compares equal in set.
        if constexpr (std::is_same_v<T, float>)
            return (double) value;
        else
            return value;
    }

    template <typename T>
    bool isUsable (T value) noexcept
    {
        // A NaN would slip through limited, where both comparisons are false, and would never
        // equal the stored value.
        if constexpr (std::is_same_v<T, float>)
            return std::isfinite (value);
        else
            return true;
    }
} // namespace

template <typename T>
Field<T>::Field (State& owner, juce::Identifier propertyName, T defaultVal, Traits fieldTraits,
                 std::optional<T> factory, std::optional<Limits> limits)
    : state (owner),
      key (std::move (propertyName)),
      defaultValue (defaultVal),
      traits (fieldTraits),
      clamp (limits),
      mirror (fieldTraits.realtimeMirror ? std::make_shared<std::atomic<T>> (defaultVal) : nullptr)
{
    // Registered in the body, once the members the callback uses exist. The callback captures
    // this, so the field must stay at its address while registered.
    state.registerField (key, traits, toVar (defaultValue), toVar (factory.value_or (defaultValue)), fieldTypeOf<T>(),
                         [this] { notifyFromState(); });
}

template <typename T>
T Field<T>::limited (T value) const noexcept
{
    if (! clamp.has_value())
        return value;

    const auto [low, high] = *clamp;

    // For a bool the limits act as a mapping: {false, false} pins the field to false, and {false,
    // true} leaves it free.
    if constexpr (std::is_same_v<T, bool>)
        return value ? high : low;
    else
        return value < low ? low : (high < value ? high : value);
}

template <typename T>
T Field<T>::fromStored (const juce::var& stored) const noexcept
{
    if constexpr (std::is_same_v<T, bool>)
    {
        return (bool) stored;
    }
    else
    {
        // Through double, so that an out-of-range or non-numeric value left in
        // a file is handled here and not by an undefined narrowing.
        if (stored.isInt())
            return (T) (int) stored;

        const auto d = (double) stored;

        if constexpr (std::is_same_v<T, int>)
        {
            // NaN has to go first: it passes the comparisons below unchanged, and converting it to
            // int is undefined.
            if (std::isnan (d))
                return defaultValue;

            constexpr auto low = (double) std::numeric_limits<int>::lowest();
            constexpr auto high = (double) std::numeric_limits<int>::max();
            // Out-of-range numbers saturate and fractions drop towards zero: 3e9 gives 2147483647
            // and -2.7 gives -2. A float field returns its default for an out-of-range number
            // instead.
            return (int) std::trunc (d < low ? low : (high < d ? high : d));
        }
        else
        {
            if (! std::isfinite (d) || std::abs (d) > (double) std::numeric_limits<float>::max())
                return defaultValue;

            return (float) d;
        }
    }
}

template <typename T>
T Field<T>::get() const
{
    juce::var stored;

    {
        // The lock covers only the copy; conversion works on the local value.
        const juce::ScopedLock sl (state.lock);
        stored = state.treeFor (traits).getProperty (key, toVar (defaultValue));
    }

    return limited (fromStored (stored));
}

template <typename T>
void Field<T>::set (T value)
{
    if (! isUsable (value))
        return;

    value = limited (value);

    // Held throughout, so that the comparison, the write, the file and the
    // mirror stay in step with other writers.
    const juce::ScopedLock sl (state.lock);

    // get takes the same lock again, which works because a juce::CriticalSection is re-entrant. A
    // missing property reads as the default, so setting the default then writes nothing.
    if (get() == value)
        return;

    state.treeFor (traits).setProperty (key, toVar (value), nullptr);

    if (traits.scope == FieldScope::appConfig)
        state.saveAppConfig();

    // Relaxed order is enough for a lone value, but a reader may not infer from it that other data
    // is up to date.
    if (mirror != nullptr)
        mirror->store (get(), std::memory_order_relaxed);
}

template <typename T>
void Field<T>::notifyFromState()
{
    // Brings the mirror up to date after the tree changed by a route other than set.
    if (mirror != nullptr)
        mirror->store (get(), std::memory_order_relaxed);
}

// The member bodies are visible only here, so a field of another type would not link without its
// own line.
template class Field<bool>;
template class Field<int>;
template class Field<float>;

} // namespace norvek

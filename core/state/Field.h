#pragma once

#include "State.h"

#include <atomic>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace norvek
{

// One typed value of a State, stored as the property `key` of the tree its
// traits choose. Values are read from the tree on every get(); a field with a
// realtime mirror also keeps an atomic copy for the audio thread, which loads
// `mirror` directly and never calls get(). A member of the derived state
// class: constructed after its State and destroyed before it.
template <typename T>
class Field
{
    static_assert (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float>,
                   "Fields hold bool, int or float");

public:
    using Limits = std::pair<T, T>;

    // Registers with the State. The factory value falls back to the default.
    Field (State& owner, juce::Identifier propertyName, T defaultVal, Traits fieldTraits,
           std::optional<T> factory = std::nullopt, std::optional<Limits> limits = std::nullopt);

    virtual ~Field() = default;

    // The stored value, or the default while absent, within the clamp range.
    // Float fields never read a non-finite value: one stored by other means
    // reads as the default.
    T get() const;

    // Writes the value, limited to the clamp range, unless the field already
    // reads it: then nothing is written and config.xml is not saved. A
    // non-finite float is refused and leaves everything as it was.
    void set (T value);

    // Re-reads the value into the mirror, when there is one.
    virtual void notifyFromState();

    State& state;
    const juce::Identifier key;
    const T defaultValue;
    const Traits traits;
    const std::optional<Limits> clamp;
    const std::shared_ptr<std::atomic<T>> mirror;

private:
    T limited (T value) const noexcept;
    T fromStored (const juce::var& stored) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (Field)
    JUCE_DECLARE_NON_MOVEABLE (Field)
};

extern template class Field<bool>;
extern template class Field<int>;
extern template class Field<float>;

} // namespace norvek

#pragma once

#include "LookAndFeel.h"

#include <memory>

namespace norvek
{

// The look for a settings card's popup menus, at the scale that makes the menu
// font as high as the card font. Message thread only. A look replaced by
// another height, or left behind when this object goes, lives on until no
// menu window uses it any more (JUCE asserts on deleting a look in use).
class CardMenuLook
{
public:
    CardMenuLook() = default;
    ~CardMenuLook();

    CardMenuLook (const CardMenuLook&) = delete;
    CardMenuLook& operator= (const CardMenuLook&) = delete;

    // The card look for cardFont, with the owner's theme when the owner draws
    // through a kit look. Valid until the next call with another font height
    // or this object's destruction.
    LookAndFeel& at (const juce::Component& owner, const juce::Font& cardFont);

    // Looks that were replaced while in use and are not deleted yet.
    static int retiredLooksAlive();

    // Deletes the retired looks that nothing uses any more; runs by itself on
    // a timer while any are waiting.
    static void sweepRetiredLooks();

private:
    std::unique_ptr<LookAndFeel> look;
};

} // namespace norvek

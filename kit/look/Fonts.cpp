/*
 * Maps the kit's two font weights to their embedded data; nothing is cached here, so each call
 * goes through EmbeddedTypefaces and takes its lock.
 */
#include "Fonts.h"

#include "EmbeddedTypefaces.h"
#include "NorvekKitFonts.h"

namespace norvek::fonts
{

juce::Typeface::Ptr sans()
{
    return detail::EmbeddedTypefaces::get (NorvekKitFonts::MontserratRegular_ttf,
                                           (size_t) NorvekKitFonts::MontserratRegular_ttfSize);
}

juce::Typeface::Ptr sansMedium()
{
    return detail::EmbeddedTypefaces::get (NorvekKitFonts::MontserratMedium_ttf,
                                           (size_t) NorvekKitFonts::MontserratMedium_ttfSize);
}

} // namespace norvek::fonts

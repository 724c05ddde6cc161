/*
 * Builds two typefaces from font bytes compiled into the program and shares them through
 * reference-counted pointers.
 */
#include "Fonts.h"

#include "NorvekKitFonts.h"

namespace norvek::fonts
{

juce::Typeface::Ptr sans()
{
    // A static's initialiser runs once even if threads arrive together, so later calls skip
    // parsing the font.
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (NorvekKitFonts::MontserratRegular_ttf,
                                                                                     (size_t) NorvekKitFonts::MontserratRegular_ttfSize);
    return face;
}

juce::Typeface::Ptr sansMedium()
{
    static const juce::Typeface::Ptr face = juce::Typeface::createSystemTypefaceFor (NorvekKitFonts::MontserratMedium_ttf,
                                                                                     (size_t) NorvekKitFonts::MontserratMedium_ttfSize);
    return face;
}

} // namespace norvek::fonts

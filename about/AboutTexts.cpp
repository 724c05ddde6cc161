/*
 * Turns the build record into the panel's wording; nothing is stored, so equal input gives equal
 * text.
 */
#include "AboutTexts.h"

namespace norvek::about
{

bool showsCommit (const BuildInfo& info)
{
    return info.buildType != "Release" && info.gitHash.isNotEmpty() && info.gitHash != "unknown";
}

juce::String versionText (const BuildInfo& info)
{
    return "Version " + info.displayVersion();
}

juce::String commitText (const BuildInfo& info)
{
    // The dot is given as its two UTF-8 bytes and decoded by fromUTF8, since a plain char literal
    // is taken as ASCII.
    return "commit " + info.gitHash + (info.gitDirty ? "*" : "") + juce::String::fromUTF8 (" \xc2\xb7 ")
         + "built " + info.timestamp;
}

juce::String linkText (const juce::String& website)
{
    return juce::URL (website).getDomain();
}

juce::String makerText (const BuildInfo& info, int fallbackYear)
{
    // The build time reads "YYYY-MM-DD HH:MM:SS".
    const auto year = info.timestamp.substring (0, 4);
    // "2026-11-08 07:35:00" and a bare "2026" give 2026; "20261108" has no dash at index 4 and
    // "unknown" has no digits, so both use fallbackYear.
    const bool known = year.length() == 4 && year.containsOnly ("0123456789")
                    && (info.timestamp.length() == 4 || info.timestamp[4] == '-');
    return juce::String::fromUTF8 ("\xc2\xa9 ") + (known ? year : juce::String (fallbackYear)) + " Norvek";
}

juce::String footerText()
{
    return "VST is a registered trademark of Steinberg Media Technologies GmbH.";
}

juce::String exportText()
{
    return "Export machine info";
}

juce::String exportTooltip()
{
    return "Save a debug report (host, OS, CPU, plugin build) to a file";
}

} // namespace norvek::about

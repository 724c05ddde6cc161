#pragma once

#include "BuildInfo.h"

namespace norvek
{

// What the About panel says, from the build information. Any thread.
namespace about
{
    // The commit line is shown for builds other than "Release" that know
    // their commit.
    bool showsCommit (const BuildInfo& info);

    // "Version 1.0.0 (373)".
    juce::String versionText (const BuildInfo& info);

    // "commit 1a2b3c4* · built 2026-11-08 07:35:00": the star only when the
    // tree was dirty, the dot U+00B7 between blanks.
    juce::String commitText (const BuildInfo& info);

    // The web address without scheme and path: "www.norvek.com".
    juce::String linkText (const juce::String& website);

    // "© 2026 Norvek" with the year the product was built; fallbackYear when
    // the build time carries no year.
    juce::String makerText (const BuildInfo& info, int fallbackYear);

    // The trademark line painted at the foot of the panel.
    juce::String footerText();

    // The export button's text and tooltip.
    juce::String exportText();
    juce::String exportTooltip();
} // namespace about

} // namespace norvek

#pragma once

#include <juce_core/juce_core.h>

namespace norvek::test
{

// The temporary home folder every test of this program runs in (link
// TemporaryHome.cpp into it); HOME points there from before the first test.
juce::File temporaryHome();

} // namespace norvek::test

/*
 * Picks the notice text for each reading, keeping the stall's start in the caller's variable
 * between calls.
 */
#include "HostNotice.h"

namespace norvek::detail
{

juce::String hostNoticeFor (double& stallSince, double now, bool stalled,
                            bool mutedWarningVisible, const juce::String& productText)
{
    if (stalled)
    {
        if (stallSince == 0)
            stallSince = now;
    }
    else
    {
        stallSince = 0;
    }

    // Comes after the timing, so a stall that begins under the warning still counts from its
    // start.
    if (mutedWarningVisible)
        return {};

    // The limit itself is not enough: a stall first seen at 1000 shows at 1701, not at 1700.
    if (stallSince > 0 && now - stallSince > kStallNoticeMs)
        return "Host isn't sending audio";

    return productText;
}

} // namespace norvek::detail

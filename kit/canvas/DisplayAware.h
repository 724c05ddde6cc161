#pragma once

namespace norvek
{

// An editor whose size limits follow the displays. JUCE tells only the
// components on the desktop of a display change: a window holding such an
// editor passes it on. Message thread only.
class DisplayAware
{
public:
    virtual ~DisplayAware() = default;

    // The displays may have changed: the limits are computed again from them
    // (nothing happens when they are as they were) and the editor is brought
    // within them.
    virtual void displaysChanged() = 0;
};

} // namespace norvek

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace norvek
{

// JUCE's Linux event loop takes X events only when the display connection
// turns readable. Its own requests (the check for finished repaints among
// them) read whatever events have arrived into Xlib's queue, where they then
// wait unseen for the next data on the connection: a click could wait for
// the next move of the pointer. When events wait there, this sends the
// component's window an event of no meaning, whose arrival makes the loop
// take them all. Call it often (an editor's frame timer); it costs no round
// trip when nothing waits. Message thread only; does nothing off X11 or
// while the component is not on the desktop.
void wakeForQueuedEvents (juce::Component& shown);

} // namespace norvek

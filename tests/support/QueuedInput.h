#pragma once

// What JUCE's own X requests do to input that arrives meanwhile (the check
// for finished repaints reads the connection): it is read off JUCE's display
// connection into Xlib's queue, where JUCE's event loop does not look until
// more data arrives. Message thread only. Kept free of Xlib's headers, whose
// macros clash with JUCE's.

namespace norvek::uitest
{

// Reads what the X server has sent JUCE's connection into Xlib's queue,
// dispatching none of it, until a button release is among it or a second
// has passed. True once one is there.
bool readInputIntoXlibQueue();

} // namespace norvek::uitest

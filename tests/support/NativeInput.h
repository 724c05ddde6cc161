#pragma once

// The pointer as a user works it: events through the X server's test
// extension, which the window under the pointer receives as real input, on
// whichever connection (a plug-in's own included) selected it. Kept free of
// JUCE's and Xlib's headers, whose macros clash. Any thread; returns once the
// server has taken the events.

namespace norvek::uitest
{

// Moves the pointer to the screen point and clicks the first button there.
// False when the server cannot be reached or has no test extension.
bool clickOnScreen (int x, int y);

} // namespace norvek::uitest

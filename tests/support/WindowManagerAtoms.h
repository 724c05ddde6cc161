#pragma once

// Creates the window-manager atoms JUCE expects and keeps them for the whole
// run (WindowManagerAtoms.cpp, apart from JUCE's headers as Xlib's macros
// clash with them). Call once, on the message thread, before the first window.
void prepareWindowManagerAtoms();

#pragma once

#include <functional>

namespace norvek
{

// Turns SIGINT and SIGTERM into a call on the message thread, so that a
// terminal's Ctrl-C or a session's terminate takes the same path as the
// window's close button (the processor state is saved before the quit).
// The handler only writes a byte to a pipe; JUCE's event loop reads it.
//
// Construct, use and destroy on the message thread, after JUCE's message
// manager exists. One at a time: a second one installs nothing.
class QuitSignals
{
public:
    explicit QuitSignals (std::function<void()> onQuitRequest);
    ~QuitSignals();

    QuitSignals (const QuitSignals&) = delete;
    QuitSignals& operator= (const QuitSignals&) = delete;

    // Whether the handlers are in place.
    bool isInstalled() const noexcept { return installed; }

private:
    void drain();

    std::function<void()> onQuit;
    bool installed = false;
};

} // namespace norvek

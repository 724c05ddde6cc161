#pragma once

#include <juce_events/juce_events.h>

#include <optional>

namespace norvek
{

// Keeps JUCE's message thread out of every callback while it lives: on the
// message thread itself (or with no message manager) it does nothing; on any
// other thread it holds the message manager lock, which waits until the
// message thread is between two messages. Hosts construct and destroy
// plug-ins on threads of their own while JUCE's message thread keeps running
// timers and posted calls; teardown holds one of these while it stops them.
// The message thread must be running its loop (or quitting) meanwhile.
class MessageThreadLock
{
public:
    MessageThreadLock()
    {
        if (auto* mm = juce::MessageManager::getInstanceWithoutCreating();
            mm != nullptr && ! mm->currentThreadHasLockedMessageManager())
            lock.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadLock)
    JUCE_DECLARE_NON_MOVEABLE (MessageThreadLock)
};

} // namespace norvek

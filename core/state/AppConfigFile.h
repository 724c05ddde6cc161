#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace norvek
{

// config.xml, the file behind a State's APPCONFIG tree that every instance
// shares: loads it into the tree, writes the tree back through a temporary
// file, and polls it for changes made by other instances. A member of its
// State: every member takes the lock given at construction (the State's),
// which also guards `file` and `errorCallback`. Any thread but the audio
// thread; the poll runs on the message thread.
class AppConfigFile
{
public:
    // What identifies one version of config.xml. File times reach JUCE in
    // whole seconds, so the finer time, the size and a hash of the content are
    // all compared.
    struct Stamp
    {
        bool exists = false;
        std::int64_t modified = 0; // file clock ticks
        std::uintmax_t size = 0;
        std::uint64_t contentHash = 0;

        bool operator== (const Stamp& other) const noexcept;
        bool operator!= (const Stamp& other) const noexcept { return ! operator== (other); }
    };

    // `tree` is the APPCONFIG tree; `onLoaded` runs, with the lock held,
    // after every load that found the file. All three outlive this object.
    AppConfigFile (juce::CriticalSection& lock, juce::ValueTree& tree, std::function<void()> onLoaded);

    // State::setAppConfigFile: names the file (juce::File() for none), loads
    // it and polls it at pollHz (none below 1).
    void setFile (juce::File newFile, int pollHz);

    // State::loadAppConfig.
    void load();

    // State::saveAppConfig.
    void save();

    // State::reloadAppConfigIfChanged.
    bool reloadIfChanged();

    // Stops the poll. The owner calls it with the message thread held off
    // (State::shutDown), and before this object goes.
    void stopPolling();

    // True while a poll runs.
    bool isPolling() const noexcept { return poll != nullptr; }

    // The file; juce::File() means none is named.
    juce::File file;

    // Told when a write fails.
    std::function<void (const juce::String&)> errorCallback;

private:
    bool loadFile (bool onlyWhenChanged);
    bool writeFile();

    juce::CriticalSection& lock;
    juce::ValueTree& tree;
    const std::function<void()> onLoaded;

    Stamp seen;           // the file as last read or written here
    bool unsaved = false; // the last write failed
    std::unique_ptr<juce::Timer> poll;

    JUCE_DECLARE_NON_COPYABLE (AppConfigFile)
    JUCE_DECLARE_NON_MOVEABLE (AppConfigFile)
};

} // namespace norvek

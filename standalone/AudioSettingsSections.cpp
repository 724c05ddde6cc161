/*
 * Turns the device manager's state into the sections and rows of the audio settings card. Rows are
 * made of closures: one reads the current selection from the manager whenever it is asked, another
 * writes a choice back. Most device choices copy the current setup, change a few fields and pass
 * it to apply(), which reports errors through the callback. The closures keep the lists they were
 * built from, and an index has meaning only within those lists, so build() must run again when the
 * offer changes. Several closures hold this object or the manager by reference, and both must
 * outlive the rows.
 */
#include "AudioSettingsSections.h"

namespace norvek
{

namespace
{

// selected returns an index into choices, or -1 when the current state matches none of them;
// select receives the index picked.
SettingsSwitch choice (const juce::String& label, const juce::StringArray& choices,
                      std::function<int()> selected, std::function<void (int)> select,
                      const juce::String& tip)
{
    SettingsSwitch row;
    row.label = label;
    row.choices = choices;
    row.selected = std::move (selected);
    row.select = std::move (select);
    row.tip = tip;
    return row;
}

// A row with text and no choices; the text is copied into the closure, so the caller's string may
// go away.
SettingsSwitch note (const juce::String& label, const juce::String& text)
{
    SettingsSwitch row;
    row.label = label;
    row.value = [text] { return text; };
    return row;
}

} // namespace

AudioSettingsSections::AudioSettingsSections (juce::AudioDeviceManager& manager, AudioSettingsOptions options,
                                              std::function<void (const juce::String&)> onError)
    : deviceManager (manager),
      inputChannels (options.inputChannels),
      outputChannels (options.outputChannels),
      showMidiInput (options.showMidiInput),
      showMidiOutput (options.showMidiOutput),
      showMuteInput (options.showMuteInput),
      minimumBufferSize (options.minimumBufferSize),
      layout (options.layout),
      showError (std::move (onError))
{
    // Sharing the values instead of copying them lets the rows see later changes made elsewhere
    // and write back to the same place.
    muteInput.referTo (options.muteInput);
    midiInputs.referTo (options.midiInputs);
}

std::vector<SettingsSection> AudioSettingsSections::build (juce::LookAndFeel& look)
{
    auto device = deviceSection();
    auto channels = channelSection (look);
    auto performance = performanceSection();
    std::vector<SettingsSection> result;

    if (layout.singleColumn)
    {
        // A stacked section goes under the one before it, so the order in which the sections are
        // pushed matters as much as the flag.
        channels.stacked = true;
        performance.stacked = true;
        result.push_back (std::move (device));
        result.push_back (std::move (channels));
        result.push_back (std::move (performance));
    }
    else if (layout.performanceUnderDevice)
    {
        performance.stacked = true;
        result.push_back (std::move (device));
        result.push_back (std::move (performance));
        result.push_back (std::move (channels));
    }
    else
    {
        result.push_back (std::move (device));
        result.push_back (std::move (channels));
        result.push_back (std::move (performance));
    }

    return result;
}

void AudioSettingsSections::apply (juce::AudioDeviceManager::AudioDeviceSetup setup)
{
    // Passing true marks this as the user's own choice of device. The result is empty on success.
    const auto error = deviceManager.setAudioDeviceSetup (setup, true);

    // Nothing is rolled back here: the rows read the manager again and show whatever setup it
    // ended up with.
    if (error.isNotEmpty())
        showError (error);
}

//==============================================================================
SettingsSection AudioSettingsSections::deviceSection()
{
    SettingsSection section;
    section.title = "Device";
    auto& manager = deviceManager;

    const auto& types = manager.getAvailableDeviceTypes();

    // With a single driver there is nothing to choose, so the row is left out.
    if (types.size() > 1)
    {
        juce::StringArray names;

        for (auto* type : types)
            names.add (type->getTypeName());

        section.rows.push_back (choice (
            "Driver", names, [&manager, names] { return names.indexOf (manager.getCurrentAudioDeviceType()); },
            [&manager, names] (int i)
            {
                const auto name = names[i];

                // Scanning before the switch gives the manager a fresh device list to open from,
                // including devices plugged in since the last scan.
                for (auto* type : manager.getAvailableDeviceTypes())
                    if (type->getTypeName() == name)
                        type->scanForDevices();

                manager.setCurrentAudioDeviceType (name, true);
            },
            {}));
    }

    auto* type = manager.getCurrentDeviceTypeObject();

    // Without a driver type there are no device names to list, so the section ends after the
    // driver row, if there is one.
    if (type == nullptr)
        return section;

    // Drivers that open input and output separately get a row for each; the others get one row
    // that sets both.
    if (type->hasSeparateInputsAndOutputs())
    {
        if (outputChannels > 0)
        {
            const auto outputs = type->getDeviceNames (false);
            section.rows.push_back (choice (
                "Output", outputs,
                [&manager, outputs] { return outputs.indexOf (manager.getAudioDeviceSetup().outputDeviceName); },
                [this, outputs] (int i)
                {
                    auto setup = deviceManager.getAudioDeviceSetup();
                    setup.outputDeviceName = outputs[i];
                    // Channel bits chosen for the previous device need not fit the new one, so the
                    // selection returns to the default. The channel list turns this flag off again
                    // when the user picks channels.
                    setup.useDefaultOutputChannels = true;
                    apply (setup);
                },
                {}));
        }

        if (inputChannels > 0)
        {
            const auto inputs = type->getDeviceNames (true);
            auto shown = inputs;
            // "None" is added to the shown copy alone, so inputs.size() is its index: with two
            // inputs the entries are 0, 1 and None at 2.
            shown.add ("None");
            section.rows.push_back (choice (
                "Input", shown,
                [&manager, inputs]
                {
                    const auto name = manager.getAudioDeviceSetup().inputDeviceName;
                    // An empty name means no input and maps to the "None" entry. A name that is no
                    // longer listed gives -1.
                    return name.isEmpty() ? inputs.size() : inputs.indexOf (name);
                },
                [this, inputs] (int i)
                {
                    auto setup = deviceManager.getAudioDeviceSetup();
                    // The reverse of the mapping above: with two inputs, index 2 is out of range
                    // and clears the input name.
                    setup.inputDeviceName = juce::isPositiveAndBelow (i, inputs.size()) ? inputs[i] : juce::String();
                    setup.useDefaultInputChannels = true;
                    apply (setup);
                },
                {}));
        }
    }
    else
    {
        const auto devices = type->getDeviceNames (false);
        section.rows.push_back (choice (
            "Device", devices,
            [&manager, devices] { return devices.indexOf (manager.getAudioDeviceSetup().outputDeviceName); },
            [this, devices] (int i)
            {
                auto setup = deviceManager.getAudioDeviceSetup();
                // One device serves both directions, so both names must be set together.
                setup.outputDeviceName = setup.inputDeviceName = devices[i];
                setup.useDefaultOutputChannels = setup.useDefaultInputChannels = true;
                apply (setup);
            },
            {}));
    }

    addControlPanel (section);
    return section;
}

void AudioSettingsSections::addControlPanel (SettingsSection& section)
{
    auto* device = deviceManager.getCurrentAudioDevice();

    // The row appears only for an open device whose driver has a panel of its own.
    if (device == nullptr || ! device->hasControlPanel())
        return;

    auto row = note ("Driver settings", {});
    row.tip = "The driver's own settings, such as its buffer size.";
    row.actionLabel = "Open control panel";
    auto& manager = deviceManager;
    row.action = [&manager]
    {
        // Asked for again at the click, because the device that was open when the row was built
        // may have been replaced or closed by then.
        auto* current = manager.getCurrentAudioDevice();

        if (current == nullptr)
            return;

        // Nothing else takes input while the driver's panel is up.
        juce::Component blocker;
        blocker.setOpaque (true);
        blocker.addToDesktop (0);
        blocker.enterModalState (true);

        const auto changed = current->showControlPanel();

        // The blocker is taken down before the device restarts, so the application accepts input
        // again whether or not anything changed.
        blocker.exitModalState (0);
        blocker.removeFromDesktop();

        if (changed)
        {
            // showControlPanel() returns true when the device has to be reopened for the new
            // settings to take effect.
            manager.closeAudioDevice();
            manager.restartLastAudioDevice();
        }
    };
    section.rows.push_back (std::move (row));
}

//==============================================================================
std::unique_ptr<ChannelList> AudioSettingsSections::channelList (bool inputs)
{
    // Without an open device the list is still made, with no channel names.
    auto* device = deviceManager.getCurrentAudioDevice();
    const auto names = device == nullptr ? juce::StringArray()
                                         : (inputs ? device->getInputChannelNames() : device->getOutputChannelNames());
    auto& manager = deviceManager;

    // Asks the current device on each call, so the list shows the channels in use even when the
    // device opened fewer than were requested.
    auto getActive = [&manager, inputs]
    {
        if (auto* d = manager.getCurrentAudioDevice())
            return inputs ? d->getActiveInputChannels() : d->getActiveOutputChannels();

        return juce::BigInteger();
    };

    auto setActive = [this, inputs] (juce::BigInteger channels)
    {
        auto setup = deviceManager.getAudioDeviceSetup();

        if (inputs)
        {
            // With the default flag still set the manager would choose the channels itself and
            // ignore the bits given here.
            setup.useDefaultInputChannels = false;
            setup.inputChannels = channels;
        }
        else
        {
            setup.useDefaultOutputChannels = false;
            setup.outputChannels = channels;
        }

        apply (setup);
    };

    return std::make_unique<ChannelList> (inputs ? "Inputs" : "Outputs", names, getActive, setActive,
                                          inputs ? inputChannels : outputChannels, inputs);
}

float AudioSettingsSections::fittedListHeight (bool inputShown, bool outputShown, juce::LookAndFeel& look) const
{
    // One row is the minimum, so the list keeps some height without a device or when the device
    // has no channels.
    int rowCount = 1;

    if (auto* device = deviceManager.getCurrentAudioDevice())
    {
        rowCount = 0;

        // The taller list decides, not the sum: 2 inputs and 8 outputs need 8 rows.
        if (inputShown)
            rowCount = juce::jmax (rowCount, device->getInputChannelNames().size());

        if (outputShown)
            rowCount = juce::jmax (rowCount, device->getOutputChannelNames().size());

        rowCount = juce::jmax (rowCount, 1);
    }

    // A throwaway list under the card's look and feel supplies the row and title heights, so the
    // measure follows its fonts. It is detached from the look before it goes.
    ChannelList probe ({}, {}, {}, {}, 0, true);
    probe.setLookAndFeel (&look);
    const auto r = probe.rowHeight();
    const auto t = probe.titleHeight();
    probe.setLookAndFeel (nullptr);
    // With 8 rows of 20 and a title of 18 this gives 8 * 20 + 18 + 12 = 190.
    return (float) (rowCount * r + t + 12);
}

SettingsSection AudioSettingsSections::channelSection (juce::LookAndFeel& look)
{
    SettingsSection section;
    section.title = "Channels";

    if (inputChannels > 0 || outputChannels > 0)
    {
        // A factory, not a finished component: each call makes new lists from the device that is
        // open at that moment.
        section.content = [this]
        {
            auto lists = std::make_unique<ChannelLists>();

            if (inputChannels > 0)
                lists->addList (channelList (true));

            if (outputChannels > 0)
                lists->addList (channelList (false));

            return std::unique_ptr<juce::Component> (std::move (lists));
        };
        section.contentWidth = layout.channelListWidth;
        // In a single column the height shrinks to fit short lists but stays within the layout's
        // limit: with a limit of 120, a fitted 70 is used as it is and a fitted 190 is cut to 120.
        section.contentHeight = layout.singleColumn
                                    ? juce::jmin (layout.channelListHeight,
                                                  fittedListHeight (inputChannels > 0, outputChannels > 0, look))
                                    : layout.channelListHeight;
    }

    if (showMidiInput)
        section.rows.push_back (midiInputRow());

    if (showMidiOutput)
        section.rows.push_back (midiOutputRow());

    if (showMuteInput)
    {
        SettingsSwitch mute;
        mute.label = "Mute input";
        // Copies of a juce::Value share one source, so the copies in the two closures read and
        // write the same setting. The setter is mutable because assigning to its copy is not
        // const.
        auto value = muteInput;
        mute.isOn = [value] { return (bool) value.getValue(); };
        mute.setOn = [value] (bool on) mutable { value = on; };
        mute.tip = "Avoids a feedback loop when a microphone hears the speakers.";
        section.rows.push_back (std::move (mute));
    }

    // Reached when there are no channels, no MIDI rows and no mute row; the section then still has
    // one row.
    if (section.rows.empty() && section.content == nullptr)
        section.rows.push_back (note ("No device", {}));

    return section;
}

SettingsSwitch AudioSettingsSections::midiInputRow()
{
    const auto devices = juce::MidiInput::getAvailableDevices();
    auto policy = midiInputs;
    // The policy text is optional. Without it the row works from the enabled devices alone.
    const auto policyHasText = policy.toString().isNotEmpty();
    const auto hasAll = policyHasText || devices.size() > 1;
    // k is the index of the first device. With "All" the entries are None 0, All 1, and devices
    // from 2; without it the devices start at 1.
    const int k = hasAll ? 2 : 1;

    juce::StringArray choices { "None" };

    if (hasAll)
        choices.add ("All");

    for (const auto& d : devices)
        choices.add (d.name);

    auto& manager = deviceManager;

    auto selected = [&manager, devices, policy, k]
    {
        // The "all" policy wins even with no device connected, so the choice survives unplugging
        // the last one.
        if (policy.toString().isNotEmpty() && policy.toString() == "all")
            return 1;

        if (devices.isEmpty())
            return 0;

        int enabled = 0, last = -1;

        for (int i = 0; i < devices.size(); ++i)
        {
            if (manager.isMidiInputDeviceEnabled (devices[i].identifier))
            {
                ++enabled;
                last = i;
            }
        }

        if (enabled == 0)
            return 0;

        // A single enabled device shows under its own name: the second device with k = 2 is entry
        // 3.
        if (enabled == 1)
            return last + k;

        // At least two are enabled here, so if that is the whole list, "All" exists at index 1.
        // Two out of three match no entry and give -1.
        return enabled == devices.size() ? 1 : -1;
    };

    auto select = [&manager, devices, policy, hasAll, k] (int i) mutable
    {
        // Index 1 means "All" only when that entry exists; otherwise it is the first device.
        const auto all = hasAll && i == 1;

        // The policy is written only if it already had text, so a row without one does not start
        // one.
        if (policy.toString().isNotEmpty())
            policy = all ? "all" : (i == 0 ? "none" : "chosen");

        for (int d = 0; d < devices.size(); ++d)
            manager.setMidiInputDeviceEnabled (devices[d].identifier, all || d + k == i);
    };

    return choice ("MIDI input", choices, selected, select, {});
}

SettingsSwitch AudioSettingsSections::midiOutputRow()
{
    const auto devices = juce::MidiOutput::getAvailableDevices();
    juce::StringArray choices { "None" };

    for (const auto& d : devices)
        choices.add (d.name);

    auto& manager = deviceManager;

    return choice (
        "MIDI output", choices,
        [&manager, devices]
        {
            // Compared by identifier because two devices can share a name. Device i is entry i +
            // 1, after "None".
            for (int i = 0; i < devices.size(); ++i)
                if (devices[i].identifier == manager.getDefaultMidiOutputIdentifier())
                    return i + 1;

            return 0;
        },
        [&manager, devices] (int i)
        {
            // "None" and an index past the list both pass an empty identifier, which leaves the
            // manager without a default output.
            manager.setDefaultMidiOutputDevice (i == 0 || ! juce::isPositiveAndBelow (i - 1, devices.size())
                                                    ? juce::String()
                                                    : devices[i - 1].identifier);
        },
        {});
}

SettingsSection AudioSettingsSections::performanceSection()
{
    SettingsSection section;
    section.title = "Performance";
    auto* device = deviceManager.getCurrentAudioDevice();

    if (device == nullptr)
    {
        section.rows.push_back (note ("No device", {}));
        return section;
    }

    const auto rates = device->getAvailableSampleRates();
    juce::StringArray rateNames;

    for (const auto rate : rates)
        rateNames.add (juce::String (juce::roundToInt (rate)) + " Hz");

    auto& manager = deviceManager;

    section.rows.push_back (choice (
        "Sample rate", rateNames,
        [&manager, rates]
        {
            // The rate has to match a listed one exactly; otherwise the row has no selection.
            if (auto* d = manager.getCurrentAudioDevice())
                return rates.indexOf (d->getCurrentSampleRate());

            return -1;
        },
        [this, rates] (int i)
        {
            auto setup = deviceManager.getAudioDeviceSetup();
            // A rate of 0 leaves the choice to the manager, as does the buffer size of 0 further
            // down.
            setup.sampleRate = juce::isPositiveAndBelow (i, rates.size()) ? rates[i] : 0.0;
            apply (setup);
        },
        {}));

    juce::Array<int> sizes;

    // Sizes under the minimum are not offered, since the card's buffer pin would try to raise them
    // again.
    for (const auto size : device->getAvailableBufferSizes())
        if (size >= minimumBufferSize)
            sizes.add (size);

    juce::StringArray sizeNames;
    // Keeps the division below valid when the device reports a rate of 0.
    const auto rate = juce::jmax (device->getCurrentSampleRate(), 1.0);

    // For 512 samples at 48000 Hz this is 512 * 1000 / 48000 = 10.67, shown as "512 samples (10.7
    // ms)".
    for (const auto size : sizes)
        sizeNames.add (juce::String (size) + " samples (" + juce::String ((double) size * 1000.0 / rate, 1) + " ms)");

    section.rows.push_back (choice (
        "Buffer size", sizeNames,
        [&manager, sizes]
        {
            // A device still running below the minimum has a size that is not in the list, so this
            // gives -1.
            if (auto* d = manager.getCurrentAudioDevice())
                return sizes.indexOf (d->getCurrentBufferSizeSamples());

            return -1;
        },
        [this, sizes] (int i)
        {
            auto setup = deviceManager.getAudioDeviceSetup();
            setup.bufferSize = juce::isPositiveAndBelow (i, sizes.size()) ? sizes[i] : 0;
            apply (setup);
        },
        "Smaller buffers respond faster and use more CPU."));

    return section;
}

} // namespace norvek

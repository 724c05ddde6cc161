#pragma once

// A device type of the test's own for juce::AudioDeviceManager: devices that
// open at once, offer the rates and sizes a test gives them, may refuse rates
// or sizes (keeping their own, as real drivers do) or fail to open with an
// error text, and count how often they were opened. No audio thread runs.

#include <juce_audio_devices/juce_audio_devices.h>

#include <functional>
#include <memory>
#include <vector>

namespace norvek::test
{

struct FakeDeviceSpec
{
    juce::String name = "Fake device";
    juce::StringArray inputs { "in 1", "in 2" };
    juce::StringArray outputs { "out 1", "out 2" };
    juce::Array<double> rates { 44100.0, 48000.0 };
    juce::Array<int> sizes { 64, 128, 256, 512 };
    bool acceptsRates = true;  // false: stays at its current rate
    bool acceptsSizes = true;  // false: stays at its current size
    double initialRate = 48000.0;
    int initialSize = 256;
};

struct FakeDeviceLog
{
    int opens = 0;
    juce::String openError; // not empty: every open() from now on fails with it
};

class FakeAudioDevice : public juce::AudioIODevice
{
public:
    FakeAudioDevice (const FakeDeviceSpec& specIn, FakeDeviceLog& logIn)
        : juce::AudioIODevice (specIn.name, "Fake"), spec (specIn), log (logIn),
          rate (specIn.initialRate), size (specIn.initialSize)
    {
    }

    ~FakeAudioDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return spec.outputs; }
    juce::StringArray getInputChannelNames() override { return spec.inputs; }
    juce::Array<double> getAvailableSampleRates() override { return spec.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return spec.sizes; }
    int getDefaultBufferSize() override { return spec.initialSize; }

    juce::String open (const juce::BigInteger& ins, const juce::BigInteger& outs, double sampleRate,
                       int bufferSizeSamples) override
    {
        ++log.opens;

        if (log.openError.isNotEmpty())
            return log.openError;

        activeIns = ins;
        activeIns.setRange (spec.inputs.size(), juce::jmax (0, activeIns.getHighestBit() + 1), false);
        activeOuts = outs;
        activeOuts.setRange (spec.outputs.size(), juce::jmax (0, activeOuts.getHighestBit() + 1), false);

        if (spec.acceptsRates && sampleRate > 0)
            rate = sampleRate;

        if (spec.acceptsSizes && bufferSizeSamples > 0)
            size = bufferSizeSamples;

        opened = true;
        return {};
    }

    void close() override
    {
        stop();
        opened = false;
    }

    bool isOpen() override { return opened; }

    void start (juce::AudioIODeviceCallback* callback) override
    {
        if (callback != nullptr)
        {
            callback->audioDeviceAboutToStart (this);
            current = callback;
        }
    }

    void stop() override
    {
        if (auto* c = std::exchange (current, nullptr))
            c->audioDeviceStopped();
    }

    bool isPlaying() override { return current != nullptr; }

    // One block of a constant value on every active input, as the driver's
    // thread would deliver it.
    void deliverBlock (float value, int numSamples)
    {
        const std::vector<float> samples ((size_t) juce::jmax (0, numSamples), value);
        deliverBlock (samples.data(), numSamples);
    }

    // One block of the given samples on every active input.
    void deliverBlock (const float* samples, int numSamples)
    {
        if (current == nullptr)
            return;

        const auto ins = activeIns.countNumberOfSetBits();
        const auto outs = activeOuts.countNumberOfSetBits();
        juce::AudioBuffer<float> input (juce::jmax (1, ins), numSamples), output (juce::jmax (1, outs), numSamples);

        for (int c = 0; c < input.getNumChannels(); ++c)
            input.copyFrom (c, 0, samples, numSamples);

        current->audioDeviceIOCallbackWithContext (input.getArrayOfReadPointers(), ins, output.getArrayOfWritePointers(),
                                                   outs, numSamples, {});
    }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return size; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    FakeDeviceSpec spec;
    FakeDeviceLog& log;
    double rate;
    int size;
    bool opened = false;
    juce::BigInteger activeIns, activeOuts;
    juce::AudioIODeviceCallback* current = nullptr;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    FakeDeviceType (const FakeDeviceSpec& specIn, FakeDeviceLog& logIn)
        : juce::AudioIODeviceType ("Fake"), spec (specIn), log (logIn)
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return { spec.name }; }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool) const override
    {
        return device != nullptr && device->getName() == spec.name ? 0 : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice (const juce::String& outputName, const juce::String& inputName) override
    {
        if (outputName == spec.name || inputName == spec.name)
            return new FakeAudioDevice (spec, log);

        return nullptr;
    }

private:
    FakeDeviceSpec spec;
    FakeDeviceLog& log;
};

// A driver with no device at all, as ALSA on a machine without a sound card.
class EmptyDeviceType : public juce::AudioIODeviceType
{
public:
    EmptyDeviceType() : juce::AudioIODeviceType ("No devices") {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override { return {}; }
    int getDefaultDeviceIndex (bool) const override { return -1; }
    int getIndexOfDevice (juce::AudioIODevice*, bool) const override { return -1; }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override { return nullptr; }
};

// A device manager with only the fake type, its device open with both inputs
// and outputs.
class FakeDeviceManager
{
public:
    explicit FakeDeviceManager (const FakeDeviceSpec& spec = {})
    {
        manager.addAudioDeviceType (std::make_unique<FakeDeviceType> (spec, log));
        manager.setCurrentAudioDeviceType ("Fake", true);
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = spec.name;
        setup.inputDeviceName = spec.name;
        setup.sampleRate = spec.initialRate;
        setup.bufferSize = spec.initialSize;
        error = manager.initialise (spec.inputs.size(), spec.outputs.size(), nullptr, false, {}, &setup);
    }

    juce::AudioDeviceManager manager;
    FakeDeviceLog log;
    juce::String error;
};

// The ways a running device stops delivering audio: its driver stops it (a
// JACK server gone), it closes, or the user switches to a driver with no
// device (the audio settings card's Driver row does what this does).
struct DeviceLoss
{
    const char* what;
    std::function<void (FakeDeviceManager&)> happen;
};

inline std::vector<DeviceLoss> deviceLosses()
{
    return {
        { "the driver stops the device", [] (FakeDeviceManager& fake)
          {
              if (auto* device = fake.manager.getCurrentAudioDevice())
                  device->stop();
          } },
        { "the device closes", [] (FakeDeviceManager& fake) { fake.manager.closeAudioDevice(); } },
        { "a driver with no device", [] (FakeDeviceManager& fake)
          {
              fake.manager.addAudioDeviceType (std::make_unique<EmptyDeviceType>());
              fake.manager.setCurrentAudioDeviceType ("No devices", true);
          } },
    };
}

} // namespace norvek::test

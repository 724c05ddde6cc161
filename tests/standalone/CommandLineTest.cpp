/*
 * Checks how the two command-line options are read and how a device is pinned to a sample rate.
 * The option tests need no device: arguments go in, and a flag, or a rate with its refusal text,
 * comes out. The pin tests run a real juce::AudioDeviceManager over the fake device type, whose
 * log counts openings, so that an outcome shows in the returned message, in the number of openings
 * and in the set-up the manager is left with.
 */
#include "CommandLine.h"
#include "FakeAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>

namespace norvek
{
namespace
{

TEST (FreshStateOption, OnlyTheWholeArgumentWrittenExactlyCounts)
{
    struct Case
    {
        juce::StringArray arguments;
        bool fresh;
    };

    // Upper case, a value after "=", a trailing blank and a single dash each turn the match into
    // none, so neither a prefix nor a trimmed comparison would do. The third row puts the option
    // second: its position does not matter.
    const Case cases[] = {
        { {}, false },
        { { "--fresh-state" }, true },
        { { "--audio-sample-rate=48000", "--fresh-state" }, true },
        { { "--FRESH-STATE" }, false },
        { { "--fresh-state=1" }, false },
        { { "--fresh-state " }, false },
        { { "-fresh-state" }, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (detail::hasFreshState (c.arguments), c.fresh) << c.arguments.joinIntoString (" ");
}

// Every value given to the option that is not a plain rate in range is
// reported in one format; arguments that are not the option are not.
TEST (SampleRateOption, TheFirstArgumentDecidesAndEveryValueThatIsNoRateIsReported)
{
    struct Case
    {
        juce::StringArray arguments;
        // 0.0 means no rate, whether the option is absent or refused; only the report tells the
        // two apart.
        double rate;
        const char* reported; // the option argument named in the report; null when none
    };

    // Both ends of the range are accepted, while 7999.99 is refused rather than rounded up to
    // 8000. Being in range is not enough: 0x1F400 is 128000 in hexadecimal and is refused for its
    // notation. 1e309 is beyond the largest double, about 1.8e308, so it counts as no rate, like
    // inf.
    const Case cases[] = {
        { {}, 0.0, nullptr },
        { { "--audio-sample-rate=96000" }, 96000.0, nullptr },
        { { "--audio-sample-rate=96000.000" }, 96000.0, nullptr },
        { { "--audio-sample-rate=44100", "--audio-sample-rate=96000" }, 44100.0, nullptr },
        { { "--fresh-state", "--audio-sample-rate=48000" }, 48000.0, nullptr },
        { { "--audio-sample-rate=8000" }, 8000.0, nullptr },
        { { "--audio-sample-rate=768000" }, 768000.0, nullptr },
        // Not this option: left to whoever reads it.
        { { "--Audio-Sample-Rate=96000" }, 0.0, nullptr },
        { { "--audio-sample-rates=96000" }, 0.0, nullptr },
        { { "48000" }, 0.0, nullptr },
        // No value, or text that is not a number.
        { { "--audio-sample-rate" }, 0.0, "--audio-sample-rate" },
        { { "--audio-sample-rate", "48000" }, 0.0, "--audio-sample-rate" },
        { { "--audio-sample-rate=" }, 0.0, "--audio-sample-rate=" },
        { { "--audio-sample-rate=", "48000" }, 0.0, "--audio-sample-rate=" }, // "= 48000" split by a shell
        { { "--audio-sample-rate= 48000" }, 0.0, "--audio-sample-rate= 48000" },
        { { "--audio-sample-rate=48000 " }, 0.0, "--audio-sample-rate=48000 " },
        { { "--audio-sample-rate=abc" }, 0.0, "--audio-sample-rate=abc" },
        { { "--audio-sample-rate=48k" }, 0.0, "--audio-sample-rate=48k" },
        { { "--audio-sample-rate=0x1F400" }, 0.0, "--audio-sample-rate=0x1F400" },
        { { "--audio-sample-rate=+48000" }, 0.0, "--audio-sample-rate=+48000" },
        { { "--audio-sample-rate=48,000" }, 0.0, "--audio-sample-rate=48,000" },
        { { "--audio-sample-rate=48000." }, 0.0, "--audio-sample-rate=48000." },
        { { "--audio-sample-rate=0" }, 0.0, "--audio-sample-rate=0" },
        // Numbers that are no rate.
        { { "--audio-sample-rate=inf" }, 0.0, "--audio-sample-rate=inf" },
        { { "--audio-sample-rate=-inf" }, 0.0, "--audio-sample-rate=-inf" },
        { { "--audio-sample-rate=nan" }, 0.0, "--audio-sample-rate=nan" },
        { { "--audio-sample-rate=1e309" }, 0.0, "--audio-sample-rate=1e309" },
        { { "--audio-sample-rate=-5" }, 0.0, "--audio-sample-rate=-5" },
        { { "--audio-sample-rate=3" }, 0.0, "--audio-sample-rate=3" },
        { { "--audio-sample-rate=7999.99" }, 0.0, "--audio-sample-rate=7999.99" },
        { { "--audio-sample-rate=100000000" }, 0.0, "--audio-sample-rate=100000000" },
        { { "--audio-sample-rate=99999999999999999999999999999999999999999999" }, 0.0,
          "--audio-sample-rate=99999999999999999999999999999999999999999999" },
        // A refused first value is not replaced by a later one.
        { { "--audio-sample-rate=nan", "--audio-sample-rate=48000" }, 0.0, "--audio-sample-rate=nan" },
        { { "--fresh-state", "--audio-sample-rate=abc", "--audio-sample-rate=48000" }, 0.0,
          "--audio-sample-rate=abc" },
    };

    for (const auto& c : cases)
    {
        const auto option = detail::readSampleRate (c.arguments);
        // The report quotes the argument unaltered, blanks included, and is empty when nothing was
        // refused.
        const auto expected = c.reported == nullptr
                                  ? juce::String()
                                  : "norvek: ignoring " + juce::String (c.reported)
                                        + ": not a sample rate between 8000 and 768000 Hz; keeping the device's own rate";
        EXPECT_EQ (option.rateHz, c.rate) << c.arguments.joinIntoString ("|");
        EXPECT_EQ (option.refusal, expected) << c.arguments.joinIntoString ("|");
    }
}

// Rates are written as whole hertz, and the error text follows the obtained rate after a comma
// only when there is one. The newline belongs to the message.
TEST (PinMessage, HasTheExactFormat)
{
    EXPECT_EQ (detail::pinFailureMessage (96000.0, 48000.0, {}),
               "norvek: could not pin audio sample rate to 96000 Hz (got 48000 Hz)\n");
    EXPECT_EQ (detail::pinFailureMessage (96000.0, 44100.0, "Device busy"),
               "norvek: could not pin audio sample rate to 96000 Hz (got 44100 Hz, Device busy)\n");
    EXPECT_EQ (detail::pinFailureMessage (88200.4, 0.0, juce::String::fromUTF8 ("Ger\xc3\xa4t")),
               "norvek: could not pin audio sample rate to 88200 Hz (got 0 Hz, Ger\xc3\xa4t)\n");
}

// GoogleTest builds a new fixture for each test, so JUCE's message manager exists before the body
// creates a device manager, which is a change broadcaster, and goes only after the body's locals
// are destroyed.
class PinSampleRate : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (PinSampleRate, OnAFakeDevice)
{
    struct Case
    {
        const char* what;
        bool acceptsRates;
        juce::Array<double> rates;
        double asked;
        std::string message;
        // Calls of open() caused by the pin itself; 0 where the running device must not be
        // disturbed.
        int reopens;
        double rateAfter;
    };

    // The fake starts at 48000 Hz in every row, so that rate remains after a failed or needless
    // pin. The last two rows fail differently: in the first, 96000 is not among the offered rates;
    // in the second it is, but open() succeeds and the device stays at 48000, so the absence of an
    // error does not prove the pin worked.
    const Case cases[] = {
        { "an offered rate", true, { 44100.0, 48000.0, 96000.0 }, 96000.0, "", 1, 96000.0 },
        { "the rate it runs at", true, { 44100.0, 48000.0 }, 48000.0, "", 0, 48000.0 },
        { "nothing asked", true, { 44100.0, 48000.0 }, 0.0, "", 0, 48000.0 },
        { "a negative rate", true, { 44100.0, 48000.0 }, -96000.0, "", 0, 48000.0 },
        { "a rate it does not offer", true, { 44100.0, 48000.0 },
          96000.0, "norvek: could not pin audio sample rate to 96000 Hz (got 48000 Hz)\n", 1, 48000.0 },
        { "a device that keeps its rate", false, { 48000.0, 96000.0 },
          96000.0, "norvek: could not pin audio sample rate to 96000 Hz (got 48000 Hz)\n", 1, 48000.0 },
    };

    for (const auto& c : cases)
    {
        test::FakeDeviceSpec spec;
        spec.rates = c.rates;
        spec.acceptsRates = c.acceptsRates;
        test::FakeDeviceManager fake (spec);
        ASSERT_TRUE (fake.error.isEmpty()) << fake.error;
        // Building the fake manager has already opened the device, so the pin's openings are
        // counted as a difference.
        const auto opensBefore = fake.log.opens;

        EXPECT_EQ (detail::pinSampleRateQuietly (fake.manager, c.asked), c.message) << c.what;
        EXPECT_EQ (fake.log.opens - opensBefore, c.reopens) << c.what;
        EXPECT_EQ (fake.manager.getAudioDeviceSetup().sampleRate, c.rateAfter) << c.what;
    }
}

TEST_F (PinSampleRate, ADeviceThatFailsToReopenGivesTheDriversErrorText)
{
    test::FakeDeviceSpec spec;
    spec.rates = { 48000.0, 96000.0 };
    test::FakeDeviceManager fake (spec);
    ASSERT_TRUE (fake.error.isEmpty()) << fake.error;
    // The first opening had to succeed, so the error is set afterwards. The device holds a
    // reference to this log, and its next open() returns the text.
    fake.log.openError = "Device busy";

    // Only the two ends are compared, which leaves open what rate is reported for a device that
    // failed to reopen.
    const auto message = juce::String (detail::pinSampleRateQuietly (fake.manager, 96000.0));
    EXPECT_TRUE (message.startsWith ("norvek: could not pin audio sample rate to 96000 Hz (got ")) << message;
    EXPECT_TRUE (message.endsWith (" Hz, Device busy)\n")) << message;
}

// The saved device is missing (a JACK server that is not running): the
// device manager opens nothing and keeps the saved choice, which a pin must
// not replace with empty device names.
TEST_F (PinSampleRate, WithNoDeviceOpenKeepsTheSavedDevice)
{
    // Declared before the manager and so destroyed after it, because the device type keeps a
    // reference to the log.
    test::FakeDeviceLog log;
    juce::AudioDeviceManager manager;
    manager.addAudioDeviceType (std::make_unique<test::FakeDeviceType> (test::FakeDeviceSpec {}, log));
    // The fake type creates a device only for the name "Fake device", so "Gone" cannot be opened.
    const auto saved = juce::parseXML (R"(<DEVICESETUP deviceType="Fake" audioOutputDeviceName="Gone" )"
                                       R"(audioInputDeviceName="Gone" audioDeviceRate="48000"/>)");
    ASSERT_NE (saved, nullptr);
    // The final false forbids falling back to a default device, which would otherwise let the
    // manager open "Fake device".
    manager.initialise (1, 2, saved.get(), false);
    ASSERT_EQ (manager.getCurrentAudioDevice(), nullptr);

    EXPECT_EQ (detail::pinSampleRateQuietly (manager, 96000.0),
               "norvek: could not pin audio sample rate to 96000 Hz (got 0 Hz, no audio device is open)\n");

    // JUCE returns null here when there is no explicit choice to save, hence the check before the
    // attributes are read.
    const auto state = manager.createStateXml();
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("audioOutputDeviceName"), "Gone");
    EXPECT_EQ (state->getStringAttribute ("audioInputDeviceName"), "Gone");
    EXPECT_EQ (manager.getCurrentAudioDevice(), nullptr);
    // open() counts before it can fail, so 0 means that no opening was even tried.
    EXPECT_EQ (log.opens, 0);
}

} // namespace
} // namespace norvek

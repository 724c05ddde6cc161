/*
 * Checks how labels become id fragments, how a component carries a test id beside its component
 * ID, and how ControlAttachments ties sliders and buttons to parameters. The attachment tests
 * share a fixture that owns a processor with two parameters and the controls bound to them. Values
 * are followed both ways: a slider move is read back from the parameter, and parameter writes are
 * read back from the controls. Parameter writes can reach a control through the message queue, so
 * queued messages are delivered before the controls are checked.
 */
#include "LoopWatchdog.h"
#include "MessagePump.h"
#include "StubProcessor.h"
#include "AutomationIds.h"
#include "ControlAttachments.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <thread>

namespace norvek
{
namespace
{

TEST (SlugTest, MakesIdFragmentsFromLabels)
{
    struct Case
    {
        // UTF-8 bytes. A hex escape takes in every hex digit after it, so a label with a letter
        // from a to f right behind one needs its literal split there.
        const char* label;
        const char* expected;
    };
    // A run of other characters gives one hyphen, and none at either end: in " a / b " the space,
    // slash and space between the letters become the single hyphen of "a-b".
    const Case cases[] = {
        { "Remember Settings", "remember-settings" },
        { " a / b ", "a-b" },
        { "!!", "" },
        { "", "" },
        { "Make default", "make-default" },
        { "Audio Settings...", "audio-settings" },
        { "Input 1 + 2", "input-1-2" },
        { "--Mute On Open--", "mute-on-open" },
        { "UPPER lower 123", "upper-lower-123" },
        // Only ASCII letters and digits make ids: others separate.
        { "Caf\xc3\xa9 Noir", "caf-noir" },
        { "\xc3\x89t\xc3\xa9", "t" },
        { "Note Display (D\xe2\x99\xaf)", "note-display-d" },
        { "\xe2\x80\xa6", "" },
    };

    // The explicit UTF-8 pointer matters, since juce::String takes a plain char pointer as ASCII.
    for (const auto& c : cases)
        EXPECT_EQ (e2e::slug (juce::CharPointer_UTF8 (c.label)), juce::String (c.expected)) << c.label;
}

TEST (SlugTest, DoesNotDependOnTheLocale)
{
    const auto label = juce::String (juce::CharPointer_UTF8 ("R\xc3\xa9sum\xc3\xa9 \xc3\x84nderung"));
    const auto inC = e2e::slug (label);
    // Copied into a string because later setlocale calls may overwrite the text the returned
    // pointer refers to.
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    for (const char* locale : { "C.UTF-8", "en_US.UTF-8", "de_DE.UTF-8", "" })
    {
        // setlocale returns null for a locale the machine lacks and changes nothing, so that name
        // is skipped. The empty name selects the environment's locale.
        if (std::setlocale (LC_ALL, locale) != nullptr)
        {
            EXPECT_EQ (e2e::slug (label), inC) << locale;
        }
    }
    // The locale belongs to the whole process, so later tests would inherit the last one set here.
    std::setlocale (LC_ALL, previous.c_str());
    EXPECT_EQ (inC, "r-sum-nderung");
}

TEST (TestIdTest, SetTestIdKeepsAnExistingComponentId)
{
    juce::Component fresh, named;
    EXPECT_EQ (e2e::testId (fresh), "");

    e2e::setTestId (fresh, "settings.blink");
    EXPECT_EQ (e2e::testId (fresh), "settings.blink");
    EXPECT_EQ (fresh.getComponentID(), "settings.blink");

    named.setComponentID ("own");
    // With a component ID already in place the test id is held apart from it, and testId still
    // returns the one set here.
    e2e::setTestId (named, "dialog.close");
    EXPECT_EQ (e2e::testId (named), "dialog.close");
    EXPECT_EQ (named.getComponentID(), "own");
}

// A processor with the two parameters the attachments are tried on.
class ParameterHost : public norvek::test::StubProcessor
{
public:
    ParameterHost()
        : state (*this, &undo, "PARAMS",
                 { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "reference", 1 }, "Reference",
                                                                juce::NormalisableRange<float> (415.0f, 466.0f, 1.0f), 440.0f),
                   std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "mute", 1 }, "Mute", false) })
    {
    }

    const juce::String getName() const override { return "host"; }

    // Declared before state, which is constructed with its address and must be destroyed first.
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState state;
};

class ControlAttachmentsTest : public ::testing::Test
{
protected:
    // Comes first so that JUCE's message manager exists before the processor and controls are
    // built and until they are gone.
    juce::ScopedJuceInitialiser_GUI juce;
    ParameterHost host;
    juce::Slider slider;
    juce::ToggleButton button;
};

TEST_F (ControlAttachmentsTest, AttachingToReferenceSetsTitleTestIdAndValue)
{
    // A local, so it is destroyed before the fixture's controls and processor that it refers to.
    ControlAttachments attachments (host.state);
    EXPECT_EQ (attachments.undoManager, &host.undo);

    attachments.attach (slider, "reference");
    EXPECT_EQ (slider.getTitle(), "Reference");
    EXPECT_EQ (e2e::testId (slider), "reference");
    EXPECT_EQ (slider.getComponentID(), "reference");
    EXPECT_DOUBLE_EQ (slider.getValue(), 440.0);
    EXPECT_EQ (attachments.componentParameters.at (&slider), host.state.getParameter ("reference"));

    // The attachment carries a change to the parameter.
    slider.setValue (442.0, juce::sendNotificationSync);
    // The synchronous notification has run the listeners by the time setValue returns, so no
    // messages need delivering. The raw value is in the parameter's own range, not 0 to 1.
    EXPECT_FLOAT_EQ (host.state.getRawParameterValue ("reference")->load(), 442.0f);

    attachments.attach (button, "mute");
    EXPECT_EQ (button.getTitle(), "Mute");
    EXPECT_EQ (attachments.buttonAttachments.size(), 1u);
}

TEST_F (ControlAttachmentsTest, KeepsAnEarlierTitleAndTestId)
{
    ControlAttachments attachments (host.state);
    slider.setTitle ("A4 pitch");
    e2e::setTestId (slider, "pitch");
    attachments.attach (slider, "reference");
    EXPECT_EQ (slider.getTitle(), "A4 pitch");
    EXPECT_EQ (e2e::testId (slider), "pitch");
}

TEST_F (ControlAttachmentsTest, MappingTwiceKeepsTheSecondAndUnknownIdsChangeNothing)
{
    ControlAttachments attachments (host.state);
    juce::Component c;
    attachments.mapComponent (c, "reference");
    attachments.mapComponent (c, "mute");
    EXPECT_EQ (attachments.componentParameters.at (&c), host.state.getParameter ("mute"));
    EXPECT_EQ (attachments.componentParameters.size(), 1u);

    // An id with no parameter must leave no trace: no attachment, title, test id or map entry.
    attachments.attach (slider, "nonexistent");
    EXPECT_TRUE (attachments.sliderAttachments.empty());
    EXPECT_EQ (slider.getTitle(), "");
    EXPECT_EQ (e2e::testId (slider), "");
    EXPECT_EQ (attachments.componentParameters.count (&slider), 0u);
}

// Delivers what is queued; false when messages still come after many.
bool drains() { return test::pumpMessages (20000); }

// A host may write a value the parameter refuses: the notification carries
// it while the parameter keeps its own value (the product's parameters), or
// the parameter takes a NaN (JUCE's; they limit infinities). Either way, from the message thread or
// another, the controls keep showing the last finite value and settle.
TEST_F (ControlAttachmentsTest, ControlsKeepTheLastFiniteValueWhenANonFiniteOneIsNotified)
{
    ControlAttachments attachments (host.state);
    attachments.attach (slider, "reference");
    attachments.attach (button, "mute");

    auto* reference = host.state.getParameter ("reference");
    auto* mute = host.state.getParameter ("mute");
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (mute, nullptr);

    auto setGood = [&] (float hz, bool on)
    {
        // setValueNotifyingHost takes a normalised value: in the range 415 to 466, 442 becomes
        // 27/51, about 0.53.
        reference->setValueNotifyingHost (reference->convertTo0to1 (hz));
        mute->setValueNotifyingHost (on ? 1.0f : 0.0f);
        EXPECT_TRUE (drains());
    };

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    const test::LoopWatchdog watchdog ("controls shown values that are not finite", 30);

    // NaN compares unequal even to itself, so a control that looks for a changed value could go on
    // updating without end. Eight combinations run: three values notified and NaN stored, each on
    // both threads.
    for (const auto bad : { nan, inf, -inf })
        for (const bool stored : { false, true })
            for (const bool offThread : { false, true })
            {
                if (stored && ! std::isnan (bad))
                    continue;

                const auto at = juce::String (bad) + (stored ? " stored" : " notified") + (offThread ? " off thread" : "");
                // Each round starts from 442 and on, while the one before ended at 450 and off, so
                // a control left over from that round cannot pass.
                setGood (442.0f, true);
                ASSERT_DOUBLE_EQ (slider.getValue(), 442.0) << at;
                ASSERT_TRUE (button.getToggleState()) << at;

                auto write = [&]
                {
                    for (auto* p : { reference, mute })
                    {
                        // The first call sets the parameter and then notifies; the second only
                        // tells the listeners, leaving the parameter's own value as it was.
                        if (stored)
                            p->setValueNotifyingHost (bad);
                        else
                            p->sendValueChangedMessageToListeners (bad);
                    }
                };

                // Joining at once means both writes are finished, and whatever they queued is
                // waiting, before the messages are delivered below.
                if (offThread)
                    std::thread (write).join();
                else
                    write();

                EXPECT_TRUE (drains()) << at;
                EXPECT_DOUBLE_EQ (slider.getValue(), 442.0) << at;
                EXPECT_TRUE (button.getToggleState()) << at;

                // A finite value afterwards is shown as usual.
                setGood (450.0f, false);
                // Shows that the ignored value has not blocked later updates, even where the
                // parameter itself held NaN.
                EXPECT_DOUBLE_EQ (slider.getValue(), 450.0) << at;
                EXPECT_FALSE (button.getToggleState()) << at;
            }
}

} // namespace
} // namespace norvek

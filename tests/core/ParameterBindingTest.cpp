/*
 * Checks how a State binds to a processor's parameter tree. attachParameters moves parameters with
 * a factory value, and the session fields, to their factory values, then gives every slot its own
 * copy of the parameters. The Backend tests look at the layer between the two, which visits ranged
 * parameters and applies stored values. BindingProcessor supplies the odd cases: a parameter
 * without a factory value, one that declares traits and one that is not ranged. The fixture starts
 * JUCE before any processor is built.
 */
#include "ApvtsBackend.h"
#include "StateTestSupport.h"
#include "WithFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace norvek
{
namespace
{

using test::TunerInstance;

// A float parameter that declares traits of its own.
class DeclaringParameter : public juce::AudioParameterFloat, public FactoryDefaultProvider, public ParameterTraitsProvider
{
public:
    // The range is 0 to 1, so normalised and plain values are the same number for this parameter.
    DeclaringParameter (const juce::String& id, Traits declared)
        : juce::AudioParameterFloat (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.5f), traits (declared)
    {
    }

    // Differs from the default 0.5 and from the 0.75 set by the test, so a reset that should not
    // have happened shows up as 0.25.
    float factoryNormalised() const override { return 0.25f; }
    std::optional<Traits> declaredTraits() const override { return traits; }

private:
    Traits traits;
};

// A host parameter that is not a ranged parameter.
class PlainHostParameter : public juce::AudioProcessorParameter
{
public:
    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "unranged"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }

    // Public so that a test can change it directly, without a host notification.
    float value = 0.0f;
};

// Scope, mirror and pinning are set to values that attaching must override for a parameter, while
// perSlot and factoryReset are false so that the test can see them carried over.
Traits declaredTraits()
{
    Traits t;
    t.scope = FieldScope::transient;
    t.perSlot = false;
    t.factoryReset = false;
    t.realtimeMirror = true;
    t.pinned = true;
    return t;
}

// The tuner's parameters plus one without a factory value, one that declares
// traits outside the reset, and an unranged one.
juce::AudioProcessorValueTreeState::ParameterLayout bindingLayout()
{
    // The tuner's parameters come first and the extra ones after them; the visiting order checked
    // in the Backend tests depends on this.
    auto layout = tuner::makeParameterLayout();
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "plain", 1 }, "Plain", 0.0f, 10.0f, 1.0f));
    layout.add (std::make_unique<DeclaringParameter> ("declared", declaredTraits()));
    return layout;
}

class BindingProcessor : public Processor
{
public:
    BindingProcessor()
        : Processor ("Binding Processor", BusLayouts::monoOrStereo(), bindingLayout(), "PARAMS", nullptr)
    {
        // addParameter takes ownership, so the raw pointer stays valid as long as the processor
        // does. The parameter is added after the base class has built its parameter tree, so it is
        // known to the processor but not to that tree.
        addParameter (unranged = new PlainHostParameter());
    }

    void releaseResources() override {}
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    PlainHostParameter* unranged = nullptr;
};

class SlotState : public State
{
public:
    explicit SlotState (int slots) : State ("SLOT_STATE", 1, slots) {}

    using State::parameterTraitsById;
    using State::slotParams;
};

// getValue returns the normalised 0 to 1 value, which is converted back to the parameter's own
// units. The id must exist, since the lookup gives null otherwise and is dereferenced unchecked.
float plainOf (juce::AudioProcessorValueTreeState& apvts, const char* id)
{
    auto* p = apvts.getParameter (id);
    return p->convertFrom0to1 (p->getValue());
}

// The reverse of plainOf: the host interface takes normalised values, so the plain one is
// converted first. The id must exist here too.
void setPlain (juce::AudioProcessorValueTreeState& apvts, const char* id, float value)
{
    auto* p = apvts.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

//==============================================================================
class ParameterBinding : public ::testing::Test
{
protected:
    // Sets up JUCE's message manager for the length of a test. As a base class member it is built
    // before the processor of a derived fixture and destroyed after it.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F (ParameterBinding, AttachPutsEveryParameterAndSessionFieldToItsFactoryValue)
{
    test::TestProcessor processor;
    // Moves the parameters away from their factory values, so the checks below cannot pass on
    // values that were there from the start.
    setPlain (processor.apvts, "reference", 460.0f);
    setPlain (processor.apvts, "response", 0.2f);
    setPlain (processor.apvts, "mute", 1.0f);
    setPlain (processor.apvts, "bypass", 1.0f);

    test::TunerTestState state;
    state.strobe.set (true);
    state.source.set (1);
    // Naming a file makes a save visible: if the reset touched a preference, the file would exist
    // afterwards.
    state.appConfigFile = test::temporaryHome().getChildFile ("binding-config.xml");

    // Four session properties are expected afterwards although two were set above, so the reset
    // also stores fields that were absent.
    state.attachParameters (processor.apvts);

    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "reference"), 440.0f);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("reference")->getValue(), 25.0f / 51.0f);
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "response"), 0.5f);
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "mute"), 0.0f);
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "bypass"), 0.0f);

    // The session fields at their factory values; the mirror follows.
    EXPECT_EQ (state.globalTree.getNumProperties(), 4);
    EXPECT_FALSE (state.strobe.get());
    EXPECT_EQ (state.source.get(), 0);
    EXPECT_EQ (state.source.mirror->load(), 0);

    // Preferences are not part of the reset: nothing is written.
    EXPECT_EQ (state.appConfigTree.getNumProperties(), 0);
    EXPECT_FALSE (state.appConfigFile.exists());

    ASSERT_EQ (state.slotParams.size(), 1u);
    // The slot's copy equals the parameters as they are now, so it was taken after they were reset
    // and not before.
    EXPECT_TRUE (state.slotParams[0].isEquivalentTo (processor.apvts.copyState()));
}

TEST_F (ParameterBinding, TheResetWritesTheSessionFieldsInDeclarationOrder)
{
    TunerInstance tuner;
    const juce::StringArray expected { "instanceWindowWidth", "strobe", "flats", "source" };

    // A ValueTree lists its properties in the order they were first added, so the names reveal the
    // order of the writes.
    juce::StringArray written;
    for (int i = 0; i < tuner.state.globalTree.getNumProperties(); ++i)
        written.add (tuner.state.globalTree.getPropertyName (i).toString());

    EXPECT_EQ (written, expected);
    EXPECT_EQ ((int) tuner.state.globalTree["instanceWindowWidth"], 0);
    EXPECT_FALSE ((bool) tuner.state.globalTree["flats"]);
}

TEST_F (ParameterBinding, EverySlotStartsFromItsOwnCopyOfTheParameters)
{
    test::TestProcessor processor;
    SlotState state (3);
    state.attachParameters (processor.apvts);

    const auto parameters = processor.apvts.copyState();
    for (auto& slot : state.slotParams)
    {
        // isEquivalentTo compares contents, while the comparison below asks whether two trees are
        // the same object. Passing both means an equal but separate copy.
        EXPECT_TRUE (slot.isEquivalentTo (parameters));
        EXPECT_NE (slot, processor.apvts.state);
    }

    // Edits one slot and looks at another, which would change along with it if the slots shared a
    // tree.
    state.slotParams[0].getChild (0).setProperty ("value", 123.0, nullptr);
    EXPECT_FALSE (state.slotParams[1].isEquivalentTo (state.slotParams[0]));
}

TEST_F (ParameterBinding, OnlyParametersWithFactoryValuesInTheResetMove)
{
    BindingProcessor processor;
    setPlain (processor.apvts, "plain", 7.0f);
    setPlain (processor.apvts, "declared", 0.75f);
    // Written straight into the member, since this parameter cannot be reached through the
    // parameter tree.
    processor.unranged->value = 0.6f;

    SlotState state (1);
    state.attachParameters (processor.apvts);

    // No factory value: kept. Declared outside the reset: kept. Unranged: never visited.
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "plain"), 7.0f);
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "declared"), 0.75f);
    EXPECT_FLOAT_EQ (processor.unranged->value, 0.6f);
    // Shows that the reset did run, so the three unchanged values above were skipped and not just
    // left because nothing happened.
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "reference"), 440.0f);

    // Declared traits are recorded as session traits, never mirrored or pinned.
    ASSERT_TRUE (state.hasParameterTraits ("declared"));
    // The declared transient scope, mirror and pinning are replaced, while the two false flags are
    // kept as declared.
    const auto recorded = state.parameterTraits ("declared");
    EXPECT_EQ (recorded.scope, FieldScope::session);
    EXPECT_FALSE (recorded.perSlot);
    EXPECT_FALSE (recorded.factoryReset);
    EXPECT_FALSE (recorded.realtimeMirror);
    EXPECT_FALSE (recorded.pinned);

    // Everything else gets the defaults.
    EXPECT_FALSE (state.hasParameterTraits ("reference"));
    // Asking for an id without recorded traits is allowed and returns the defaults: session scope,
    // per slot, part of the reset and undoable.
    const auto defaults = state.parameterTraits ("reference");
    EXPECT_EQ (defaults.scope, FieldScope::session);
    EXPECT_TRUE (defaults.perSlot && defaults.factoryReset && defaults.undoable);
    EXPECT_FALSE (defaults.realtimeMirror || defaults.pinned);
}

TEST_F (ParameterBinding, ASecondAttachRepeatsTheReset)
{
    TunerInstance tuner;
    tuner.setPlain ("reference", 450.0f);
    tuner.state.flats.set (true);

    // The state is already attached, so this also shows that attaching again is permitted. It
    // discards user changes and renews the slot's copy.
    tuner.state.attachParameters (tuner.processor.apvts);

    EXPECT_FLOAT_EQ (tuner.plain ("reference"), 440.0f);
    EXPECT_FALSE (tuner.state.flats.get());
    EXPECT_TRUE (tuner.state.slotParams[0].isEquivalentTo (tuner.processor.apvts.copyState()));
}

//==============================================================================
class Backend : public ParameterBinding
{
protected:
    // Declared before the backend, which is built from this processor's parameter tree and so must
    // not outlive it.
    BindingProcessor processor;
    detail::ApvtsBackend backend { processor.apvts };
};

TEST_F (Backend, VisitsRangedParametersInOrderWithTraitsAndFactoryValues)
{
    juce::StringArray ids;
    std::vector<bool> hasTraits, hasFactory;
    // The callback gets an empty optional where a parameter declares no traits or has no factory
    // value, so the two lists record presence and not the values.
    backend.forEach (
        [&] (juce::RangedAudioParameter& p, std::optional<Traits> traits, std::optional<float> factory)
        {
            ids.add (p.paramID);
            hasTraits.push_back (traits.has_value());
            hasFactory.push_back (factory.has_value());
        });

    EXPECT_EQ (ids, juce::StringArray ({ "reference", "response", "mute", "bypass", "plain", "declared" }));
    EXPECT_EQ (hasFactory, (std::vector<bool> { true, true, true, true, false, true }));
    // The factories' parameters declare no traits of their own.
    EXPECT_EQ (hasTraits, (std::vector<bool> { false, false, false, false, false, true }));
}

TEST_F (Backend, ApplyStoredSetsThePlainValueAndTellsTheHost)
{
    struct Recorder : juce::AudioProcessorListener
    {
        // Records just the index, since the test asks which parameter the host was told about; the
        // value is read from the parameter itself.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.add (index); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        juce::Array<int> changed;
    } host;
    processor.addListener (&host);

    EXPECT_TRUE (backend.applyStored ("reference", 452.0));
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "reference"), 452.0f);
    // "reference" is first in the layout, hence index 0. Using contains leaves room for more than
    // one notification.
    EXPECT_TRUE (host.changed.contains (0));

    // Stored values of other types and beyond the range.
    EXPECT_TRUE (backend.applyStored ("plain", juce::var ("3.5")));
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "plain"), 3.5f);
    // Beyond the range of a float but finite as a double, so it is accepted and limited to the top
    // of the range, 10, instead of being refused like infinity.
    EXPECT_TRUE (backend.applyStored ("plain", 1.0e300));
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "plain"), 10.0f);
    EXPECT_TRUE (backend.applyStored ("mute", true));
    EXPECT_FLOAT_EQ (plainOf (processor.apvts, "mute"), 1.0f);

    // The listener is a local that dies before the processor does, so it has to be removed first
    // or the processor would keep a dangling pointer.
    processor.removeListener (&host);
}

TEST_F (Backend, ApplyStoredRefusesUnknownIdsAndNonFiniteValues)
{
    // copyState makes a separate copy, so it does not change along with the parameters and can
    // serve as the reference at the end.
    const auto before = processor.apvts.copyState();

    EXPECT_FALSE (backend.applyStored ("nonexistent", 1.0));
    EXPECT_FALSE (backend.applyStored ({}, 1.0));
    EXPECT_FALSE (backend.applyStored ("reference", std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE (backend.applyStored ("reference", std::numeric_limits<double>::infinity()));
    // The text converts to infinity, so the finite check has to come after the conversion from
    // var.
    EXPECT_FALSE (backend.applyStored ("reference", juce::var ("inf")));

    EXPECT_TRUE (processor.apvts.copyState().isEquivalentTo (before));
    EXPECT_EQ (backend.find ("nonexistent"), nullptr);
    // The same pointer is expected, not an equal parameter, so changes made through find reach the
    // processor's own parameter.
    EXPECT_EQ (backend.find ("reference"), processor.apvts.getParameter ("reference"));
}

} // namespace
} // namespace norvek

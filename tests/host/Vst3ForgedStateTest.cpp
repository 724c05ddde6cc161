// The VST3 handed a component state whose JUCE private-data block names a
// forged length. JUCE's wrapper takes the plug-in's share of the state as
// the state's size less that length, so a forged one would hand the plug-in
// more bytes than the host gave: such a state is refused whole and the tuner
// runs as from no state. In the sanitizer build an over-read shows there.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

#include <functional>

namespace norvek::host
{
namespace
{

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

const char* const kPrivateDataMagic = "JUCEPrivateData";

// A component state as JUCE's wrapper writes it: the plug-in's bytes, eight
// zero bytes, the private data (none for the tuner, whose bypass is a
// parameter), its 64-bit length and the magic text.
juce::MemoryBlock withPrivateDataLength (const juce::MemoryBlock& pluginBytes, juce::uint64 length)
{
    juce::MemoryOutputStream out;
    out.write (pluginBytes.getData(), pluginBytes.getSize());
    out.writeInt64 (0);
    out.writeInt64 ((juce::int64) length);
    out << kPrivateDataMagic;
    return out.getMemoryBlock();
}

constexpr juce::uint64 kTrailerBytes = 8 + 8 + 15;

juce::MemoryBlock streamOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

class ForgedVst3State : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto first = load();
        ASSERT_NE (first, nullptr);
        first->getStateInformation (fresh);
        freshComponent = pluginStateIn (Format::vst3, fresh);

        // A session no fresh instance holds: strobe on, the reference at 452 Hz.
        changed = sessionIn (Format::vst3, fresh);
        ASSERT_TRUE (changed.hasType ("NORVEK_VXTUNER_SESSION"));
        changed.getChildWithName ("GLOBAL").setProperty ("strobe", true, nullptr);
        auto reference = changed.getChildWithName ("SLOT_PARAMS").getChild (0).getChildWithProperty ("id", "reference");
        ASSERT_TRUE (reference.isValid());
        reference.setProperty ("value", 452.0f, nullptr);
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::String error;
        auto plugin = loader.load (Format::vst3, kRate, kBlock, error);
        EXPECT_NE (plugin, nullptr) << error;
        if (plugin != nullptr)
            plugin->prepareToPlay (kRate, kBlock);
        return plugin;
    }

    // A fresh instance handed these component bytes; returns what it saves then.
    juce::MemoryBlock resavedAfter (const juce::MemoryBlock& component)
    {
        const auto project = withPluginState (Format::vst3, fresh, component);
        EXPECT_GT (project.getSize(), 0u);

        auto plugin = load();
        if (plugin == nullptr)
            return {};

        plugin->setStateInformation (project.getData(), (int) project.getSize());

        // It runs: a block of silence through it (its inputs outnumber its outputs).
        juce::AudioBuffer<float> audio (plugin->getTotalNumInputChannels(), kBlock);
        audio.clear();
        juce::MidiBuffer midi;
        plugin->processBlock (audio, midi);

        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        plugin->releaseResources();
        return pluginStateIn (Format::vst3, saved);
    }

    PluginLoader loader;
    juce::MemoryBlock fresh;
    juce::MemoryBlock freshComponent;
    juce::ValueTree changed;
};

// The fixture builds what the wrapper writes, and an honest length restores
// the session: the refusals below come from the length alone.
TEST_F (ForgedVst3State, AnHonestLengthRestoresAsNow)
{
    EXPECT_EQ (freshComponent, withPrivateDataLength (streamOf (sessionIn (Format::vst3, fresh)), 0));

    const auto saved = resavedAfter (withPrivateDataLength (streamOf (changed), 0));
    const auto session = juce::ValueTree::readFromData (saved.getData(), saved.getSize());
    EXPECT_EQ ((bool) session.getChildWithName ("GLOBAL")["strobe"], true);
    EXPECT_EQ ((float) session.getChildWithName ("SLOT_PARAMS").getChild (0).getChildWithProperty ("id", "reference")["value"],
               452.0f);
}

// A forged component state: the plug-in's bytes and the private-data length
// written behind them.
struct ForgedCase
{
    const char* name;
    // From the changed session's stream.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& session)> pluginBytes;
    // From the size of the plug-in's bytes.
    std::function<juce::uint64 (juce::uint64 pluginSize)> privateLength;
};

void PrintTo (const ForgedCase& c, std::ostream* os) { *os << c.name; }

// The length that would hand the plug-in `handed` bytes, or `extra` bytes
// more than its own. The wrapper's subtraction wraps: these are near 2^64.
std::function<juce::uint64 (juce::uint64)> handing (juce::uint64 handed)
{
    return [handed] (juce::uint64 pluginSize) { return pluginSize - handed; };
}

std::function<juce::uint64 (juce::uint64)> handingMore (juce::uint64 extra)
{
    return [extra] (juce::uint64) { return 0 - extra; };
}

std::function<juce::uint64 (juce::uint64)> fixed (juce::uint64 length)
{
    return [length] (juce::uint64) { return length; };
}

juce::MemoryBlock wholeSession (const juce::MemoryBlock& session) { return session; }

// A session whose GLOBAL tree, which the tuner keeps whole, ends in its one
// property: a binary value that claims `claimed` bytes and holds `present`.
juce::MemoryBlock endingInBinary (int claimed, int present)
{
    juce::MemoryOutputStream out;
    out << "NORVEK_VXTUNER_SESSION";
    out.writeByte (0);
    out.writeCompressedInt (0); // no properties
    out.writeCompressedInt (1); // one child
    out << "GLOBAL";
    out.writeByte (0);
    out.writeCompressedInt (1); // one property
    out << "note";
    out.writeByte (0);
    out.writeCompressedInt (claimed + 1);
    out.writeByte (8); // a binary value
    out.writeRepeatedByte (0, (size_t) present);
    return out.getMemoryBlock();
}

std::function<juce::MemoryBlock (const juce::MemoryBlock&)> binaryClaiming (int claimed, int present)
{
    return [claimed, present] (const juce::MemoryBlock&) { return endingInBinary (claimed, present); };
}

// The binary value claims every byte behind it, JUCE's trailer included, and
// one more: JUCE's wrapper reads a state of under 256 bytes into a block of
// 256, so at 255 the tree's next read is the first byte past that block,
// where the sanitizer build sees it whichever way the state was copied.
juce::MemoryBlock fillingTheState (const juce::MemoryBlock&)
{
    constexpr size_t stateSize = 255;
    for (int present = 0; present < (int) stateSize; ++present)
    {
        auto bytes = endingInBinary (present + (int) kTrailerBytes + 1, present);
        if (bytes.getSize() + kTrailerBytes == stateSize)
            return bytes;
    }
    ADD_FAILURE() << "no binary value fills the state";
    return {};
}

class ForgedLength : public ForgedVst3State, public ::testing::WithParamInterface<ForgedCase>
{
};

TEST_P (ForgedLength, RefusesTheStateWholeAndResavesOnlyWhatThePluginWrites)
{
    const auto bytes = GetParam().pluginBytes (streamOf (changed));
    const auto component = withPrivateDataLength (bytes, GetParam().privateLength (bytes.getSize()));

    // As from no state: what a fresh instance saves, byte for byte.
    const auto resaved = resavedAfter (component);
    EXPECT_TRUE (resaved == freshComponent)
        << resaved.getSize() << " bytes re-saved, " << freshComponent.getSize() << " fresh:\n"
        << juce::ValueTree::readFromData (resaved.getData(), resaved.getSize()).toXmlString();
}

INSTANTIATE_TEST_SUITE_P (
    Vst3, ForgedLength,
    ::testing::Values (
        // Lengths that cannot fit and leave the plug-in a size it refuses anyway.
        ForgedCase { "TheWholeState", wholeSession, [] (juce::uint64 n) { return n + kTrailerBytes; } },
        ForgedCase { "OneByteMoreThanFits", wholeSession, [] (juce::uint64 n) { return n + 1; } },
        // Lengths near 2^64, which hand the plug-in more than the host gave.
        ForgedCase { "OneBytePastTheEnd", wholeSession, handingMore (1) },
        ForgedCase { "SixtyFourKiB", wholeSession, handing (65536) },
        ForgedCase { "TwoToThe32More", wholeSession, handingMore ((juce::uint64) 1 << 32) },
        // 2^63: the size the plug-in is handed wraps back to its own bytes.
        ForgedCase { "TwoToThe63", wholeSession, fixed ((juce::uint64) 1 << 63) },
        // A tree ending in a binary value that claims the bytes behind it:
        // JUCE's trailer, then whatever lies beyond the host's bytes.
        ForgedCase { "BinaryValueFillingTheState", fillingTheState, handingMore (64) },
        // 183 bytes with the trailer, told it has 64 KiB.
        ForgedCase { "BinaryValueClaiming20000", binaryClaiming (20000, 108), handing (65536) }),
    [] (const auto& test) { return std::string (test.param.name); });

} // namespace
} // namespace norvek::host

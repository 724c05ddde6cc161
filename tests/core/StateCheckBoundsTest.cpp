// The state checks and the session reader read only the bytes they are
// given. Every input here ends where readable memory ends, so that a read
// past it ends the program in any build.

#include "Base64BlockCheck.h"
#include "PageEndBuffer.h"
#include "SessionCodec.h"
#include "StateTestSupport.h"
#include "ValueTreeStreamCheck.h"

#include <gtest/gtest.h>

#include <functional>

namespace norvek
{
namespace
{

using test::PageEndBuffer;

// A value-tree stream written by hand, as JUCE's writer lays it out.
class Stream
{
public:
    // Passing false leaves out the closing zero, so a name placed last has nothing to stop a scan
    // before the end of the bytes.
    Stream& text (const char* s, bool terminated = true)
    {
        data.append (s, std::strlen (s) + (terminated ? 1 : 0));
        return *this;
    }

    // JUCE's own writer makes the compressed form: a byte telling how many bytes follow, then the
    // value, low byte first. 5 becomes 1, 5; 20001 becomes 2, 0x21, 0x4e; 0 is the single byte 0.
    Stream& count (int n)
    {
        juce::MemoryOutputStream out;
        out.writeCompressedInt (n);
        data.append (out.getData(), out.getDataSize());
        return *this;
    }

    Stream& bytes (std::initializer_list<int> values)
    {
        for (auto v : values)
        {
            const auto byte = (std::uint8_t) v;
            data.append (&byte, 1);
        }
        return *this;
    }

    Stream& zeros (int n)
    {
        data.append (juce::MemoryBlock ((size_t) n, true).getData(), (size_t) n);
        return *this;
    }

    juce::MemoryBlock block() const { return data; }

private:
    juce::MemoryBlock data;
};

// The type name a session begins with. What follows it must be a property count, the properties,
// then a child count.
Stream session() { return Stream().text ("NORVEK_VXTUNER_SESSION"); }

struct Ending
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A function, so that the block is built inside the test body, once the fixture has started
    // JUCE.
    std::function<juce::MemoryBlock()> bytes;
};

// GoogleTest finds this by argument lookup and prints the name in place of the object's raw bytes.
void PrintTo (const Ending& e, std::ostream* os) { *os << e.name; }

class StreamEnding : public ::testing::TestWithParam<Ending>
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// Values and children that claim more than the bytes hold, and values that
// run to the last byte: refused by the check and by the session reader.
TEST_P (StreamEnding, IsRefusedWithoutAReadPastTheEnd)
{
    const auto block = GetParam().bytes();
    PageEndBuffer buffer (block.getSize());
    const auto* data = buffer.place (block.getData(), block.getSize());

    EXPECT_FALSE (detail::isBoundedValueTreeStream (data, block.getSize()));

    test::TunerInstance tuner;
    EXPECT_FALSE (tuner.state.readSession (data, (int) block.getSize()));
    EXPECT_FALSE (tuner.state.restoreParamsFromSession (data, (int) block.getSize()));
}

// A value's count covers its type byte as well as its data. 5 with { 1, 0, 0, 0 } is thus an int
// one byte short, and 20001 is a type byte plus 20000 bytes of which ten exist. With 11 the binary
// is whole, but the child count after it is missing. In the array, 7 is the type, 1, 1 means one
// item and 1, 3 gives that item three bytes, where only 5 and 'x' remain.
INSTANTIATE_TEST_SUITE_P (
    StateChecks, StreamEnding,
    ::testing::Values (
        Ending { "TypeNameRunningToTheEnd", [] { return Stream().text ("NORVEK_VXTUNER_SESSION", false).block(); } },
        Ending { "CountWhoseBytesRunPastTheEnd", [] { return session().bytes ({ 4, 1, 2 }).block(); } },
        Ending { "PropertyNameRunningToTheEnd", [] { return session().count (1).text ("strobe", false).block(); } },
        Ending { "IntClaimingOneByteMoreThanRemains",
                 [] { return session().count (1).text ("a").count (5).bytes ({ 1, 0, 0, 0 }).block(); } },
        Ending { "BinaryClaiming20000BytesWithTenPresent",
                 [] { return session().count (1).text ("note").count (20001).bytes ({ 8 }).zeros (10).block(); } },
        Ending { "BinaryFillingTheBytesWithNoChildCountAfter",
                 [] { return session().count (1).text ("note").count (11).bytes ({ 8 }).zeros (10).block(); } },
        Ending { "TextEndingInAFourByteCharacter",
                 [] { return session().count (1).text ("a").count (5).bytes ({ 5, 0xf0, 0x9f, 0x8e, 0xb8 }).block(); } },
        Ending { "TextEndingInALeadByte",
                 [] { return session().count (1).text ("a").count (5).bytes ({ 5, 'a', 'b', 'c', 0xf0 }).block(); } },
        Ending { "ArrayItemRunningToTheEnd",
                 [] { return session().count (1).text ("a").count (7).bytes ({ 7, 1, 1, 1, 3, 5, 'x' }).block(); } },
        Ending { "ChildCountTheBytesCannotHold",
                 [] { return session().count (0).count (3).text ("C").count (0).count (0).block(); } },
        Ending { "PropertyCountTheBytesCannotHold",
                 [] { return session().count (2).text ("a").count (0).block(); } }),
    [] (const auto& p) { return std::string (p.param.name); });

// Everything JUCE writes, and a tuner session, cut or damaged at every byte.
TEST (StateCheckBounds, EveryPrefixAndEveryDamagedByteIsCheckedWithinItsBytes)
{
    // Declared first so that it outlives the trees and tuners below.
    const juce::ScopedJuceInitialiser_GUI juce;

    juce::ValueTree rich ("ROOT");
    rich.setProperty ("int", 42, nullptr);
    // The cast applies before the shift; the value needs more than 32 bits, so it is stored as an
    // int64.
    rich.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    rich.setProperty ("double", 0.125, nullptr);
    rich.setProperty ("true", true, nullptr);
    // Holds a three-byte and a four-byte character, so cuts and damage also fall inside
    // characters.
    rich.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("A\xe2\x99\xaf \xf0\x9f\x8e\xb8")), nullptr);
    rich.setProperty ("void", juce::var(), nullptr);
    // The explicit length keeps the leading zero byte, which would end a plain C string.
    rich.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    rich.setProperty ("array", juce::Array<juce::var> { 1, "two", juce::Array<juce::var> { 3.0 } }, nullptr);
    rich.appendChild (juce::ValueTree ("CHILD").setProperty ("x", 1, nullptr), nullptr);

    juce::MemoryBlock richStream;
    {
        // The stream trims the block to the bytes written when it is destroyed. Without the inner
        // scope, spare capacity could count as part of the input.
        juce::MemoryOutputStream out (richStream, false);
        rich.writeToStream (out);
    }

    test::TunerInstance tuner;
    tuner.state.strobe.set (true);
    tuner.setPlain ("reference", 447.0f);
    // Not const: both pointers in the list below must have the same type for the loop to deduce
    // it.
    auto tunerSession = tuner.session();

    for (const auto* whole : { &richStream, &tunerSession })
    {
        const auto size = whole->getSize();
        PageEndBuffer buffer (size);

        // The whole stream must pass first, or the refusals below would prove nothing.
        EXPECT_TRUE (detail::isBoundedValueTreeStream (buffer.place (whole->getData(), size), size));

        // Starts at the empty input. Each shorter length loses at least part of the last child
        // count, so none may pass.
        for (size_t length = 0; length < size; ++length)
            EXPECT_FALSE (detail::isBoundedValueTreeStream (buffer.place (whole->getData(), length), length)) << length;

        // Damage anywhere: the outcome may be either, but only these bytes are read.
        for (size_t at = 0; at < size; ++at)
        {
            for (const auto value : { 0x00, 0x7f, 0x80, 0xf0, 0xff })
            {
                // A fresh copy each time, so just one byte differs from the valid stream.
                auto damaged = *whole;
                damaged[at] = (char) value;
                detail::isBoundedValueTreeStream (buffer.place (damaged.getData(), size), size);
            }
        }
    }

    // The reader, with its header check and JUCE's reader after the check.
    PageEndBuffer buffer (tunerSession.getSize());
    test::TunerInstance reader;
    // One reader takes every length in turn, and the full session comes last, as the only one it
    // may accept.
    for (size_t length = 0; length <= tunerSession.getSize(); ++length)
    {
        const auto* data = buffer.place (tunerSession.getData(), length);
        EXPECT_EQ (reader.state.readSession (data, (int) length), length == tunerSession.getSize()) << length;
    }
    EXPECT_TRUE (reader.state.strobe.get());
}

// A state string as an LV2 host hands it: counted, with no terminator.
TEST (StateCheckBounds, TheBase64CheckReadsOnlyTheCountedText)
{
    // JUCE writes the byte count, a dot, then six bits per character: 5 bytes are 40 bits, so 7
    // characters after "5.", 9 in all.
    const auto text = juce::MemoryBlock ("\x01\x02\x03\x04\x05", 5).toBase64Encoding().toStdString();
    PageEndBuffer buffer (text.size());

    for (size_t length = 0; length <= text.size(); ++length)
    {
        const auto* placed = static_cast<const char*> (buffer.place (text.data(), length));
        // A shorter text no longer matches the count before its dot, so only the full length
        // passes.
        EXPECT_EQ (detail::isBoundedBase64Block (placed, length, SessionCodec::maxBytes), length == text.size())
            << text.substr (0, length);
    }
}

} // namespace
} // namespace norvek

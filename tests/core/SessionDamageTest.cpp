/*
 * Feeds damaged session data to the tuner's reader and checks that each read either refuses it and
 * changes nothing, or leaves a state that is valid and can be saved again. The fixture builds one
 * good session, which the tests truncate, flip bit by bit or damage at random, while a
 * parameterised suite supplies hand-made streams. All of these go through readChecked(), which
 * takes a fresh snapshot on each call because the same tuner is reused within a test and keeps
 * whatever an accepted case left in it. The last test runs the stream check directly on a tree
 * written by JUCE.
 */
#include "StateTestSupport.h"
#include "ValueTreeStreamCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace norvek
{
namespace
{

using test::TunerInstance;

// Appends the first byte of each int, which is the low byte on a little-endian machine: 0x7f
// becomes the single byte 7f. Values must therefore lie between 0 and 255.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1);
    return block;
}

// JUCE's stream format ends a string with a zero byte, so that byte is included by default: "a"
// gives two bytes. Passing false produces a string that runs into the end of the data.
juce::MemoryBlock text (const char* s, bool withTerminator = true)
{
    return { s, std::strlen (s) + (withTerminator ? 1 : 0) };
}

// The root's type name with its terminator. A hand-made case continues from here with the property
// count, the properties, the child count and the children.
const juce::MemoryBlock header = text ("NORVEK_VXTUNER_SESSION");

// The left operand is taken by value, so appending changes a copy and the shared header stays as
// it is.
juce::MemoryBlock operator+ (juce::MemoryBlock a, const juce::MemoryBlock& b)
{
    a.append (b.getData(), b.getSize());
    return a;
}

class DamagedSession : public ::testing::Test
{
protected:
    // The good session is written by a separate instance with values away from the defaults. The
    // tuner that reads the damaged data starts at its defaults, so a refused read that had applied
    // some of the values would alter its snapshot.
    DamagedSession()
    {
        TunerInstance source;
        source.state.strobe.set (true);
        source.state.source.set (1);
        source.state.windowSize.instanceWindowWidth.set (2000);
        source.setPlain ("reference", 447.0f);
        source.setPlain ("mute", 1.0f);
        good = source.session();
    }

    // Reads the data and checks the outcome: refused with nothing changed, or
    // read into a state that stays usable. Returns whether it was read.
    bool readChecked (const void* data, size_t size, const juce::String& what)
    {
        // The written session serves as the snapshot, so a refused read is compared over
        // everything a session stores and not over a few chosen fields.
        const auto before = tuner.session();

        // A read that hangs (JUCE's own reader, given such data unchecked,
        // can loop for minutes) fails on the test's CTest timeout.
        const auto read = tuner.state.readSession (data, (int) size);

        if (! read)
        {
            EXPECT_EQ (tuner.session(), before) << what;
            return false;
        }

        // The source has two legal values, and its atomic mirror must agree with the field even
        // when the damaged data held some other number.
        const auto source = tuner.state.source.get();
        EXPECT_TRUE (source == 0 || source == 1) << what;
        EXPECT_EQ (tuner.state.source.mirror->load(), source) << what;

        for (auto* p : tuner.processor.getParameters())
        {
            const auto v = p->getValue();
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << what;
        }

        // What it holds now writes and reads back.
        EXPECT_TRUE (tuner.read (tuner.session())) << what;
        return true;
    }

    bool readChecked (const juce::MemoryBlock& block, const juce::String& what)
    {
        return readChecked (block.getData(), block.getSize(), what);
    }

    // Comes before the tuner, so JUCE is initialised first and shut down last. The fixture's
    // constructor body can therefore create its own instance too.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::MemoryBlock good;
    TunerInstance tuner;
};

TEST_F (DamagedSession, EveryTruncationIsRefused)
{
    // The undamaged session must be accepted first. Otherwise a reader that refused everything
    // would pass the loop below.
    ASSERT_TRUE (readChecked (good, "whole"));

    // Runs from no data at all up to a single missing byte at the end, and even that last case
    // must be noticed.
    for (size_t length = 0; length < good.getSize(); ++length)
        EXPECT_FALSE (readChecked (good.getData(), length, "truncated to " + juce::String ((int) length)));
}

TEST_F (DamagedSession, EverySingleBitFlipIsRefusedOrReadSafely)
{
    int read = 0;
    int total = 0;

    for (size_t i = 0; i < good.getSize(); ++i)
    {
        for (int bit = 0; bit < 8; ++bit)
        {
            // Each flip starts from a new copy of the good session, so every case differs from it
            // by exactly one bit.
            auto damaged = good;
            static_cast<juce::uint8*> (damaged.getData())[i] ^= (juce::uint8) (1 << bit);
            read += readChecked (damaged, "byte " + juce::String ((int) i) + " bit " + juce::String (bit)) ? 1 : 0;
            ++total;
        }
    }

    // Guards against a session that has shrunk to almost nothing: more than 2000 flips needs at
    // least 251 bytes, since 251 * 8 = 2008.
    EXPECT_GT (total, 2000);
    // Flips inside values leave a well-formed session; flips in the structure do not.
    EXPECT_GT (read, 0);
    EXPECT_LT (read, total);
}

TEST_F (DamagedSession, RandomDamageIsRefusedOrReadSafely)
{
    // The fixed seed makes a reported case number repeatable. The cases share one random sequence,
    // so a case has to be reached by running those before it.
    juce::Random random (750);

    for (int n = 0; n < 2000; ++n)
    {
        auto damaged = good;
        auto* data = static_cast<juce::uint8*> (damaged.getData());

        // The four kinds of damage take turns, which gives 500 cases of each.
        switch (n % 4)
        {
            case 0: // a few random bytes
                // Changes one to four bytes. The same position may be drawn twice, and the new
                // value may equal the old one.
                for (int k = 1 + random.nextInt (4); --k >= 0;)
                    data[random.nextInt ((int) damaged.getSize())] = (juce::uint8) random.nextInt (256);
                break;

            case 1: // a run of 0xff, which makes counts and lengths huge
            {
                const auto at = random.nextInt ((int) damaged.getSize());
                // The run is five bytes long but stops at the end of the block: starting two bytes
                // before the end, it writes two.
                for (int k = 0; k < 5 && at + k < (int) damaged.getSize(); ++k)
                    data[at + k] = 0xff;
                break;
            }

            case 2: // bytes cut out of the middle
            {
                const auto at = random.nextInt ((int) damaged.getSize());
                damaged.removeSection ((size_t) at, (size_t) (1 + random.nextInt (8)));
                break;
            }

            default: // random bytes put in
            {
                juce::MemoryBlock extra ((size_t) (1 + random.nextInt (8)));
                random.fillBitsRandomly (extra.getData(), extra.getSize());
                // The insert position is always below the size, so the extra bytes land in front
                // of an existing byte and are not simply appended.
                damaged.insert (extra.getData(), extra.getSize(), (size_t) random.nextInt ((int) damaged.getSize()));
                break;
            }
        }

        // The result is ignored because either outcome is allowed. The checks that matter are
        // inside readChecked().
        readChecked (damaged, "random case " + juce::String (n));
    }
}

// Hand-made data aimed at the weak points of JUCE's reader: each behind the
// right header, each refused.
struct HostileCase
{
    const char* name;
    // A function and not a finished block, so the data is built when its test runs. That keeps the
    // large cases from being created while the tests are registered.
    std::function<juce::MemoryBlock()> data;
};

// Lets googletest print a failing case by name instead of dumping the object's bytes. It is found
// through its argument's namespace, so it must stay beside HostileCase.
void PrintTo (const HostileCase& c, std::ostream* os) { *os << c.name; }

class HostileSession : public DamagedSession, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P (HostileSession, IsRefusedQuickly)
{
    const auto data = GetParam().data();
    EXPECT_FALSE (readChecked (data, GetParam().name));
    // Restoring the parameters alone is a second way into the same data and has to refuse it as
    // well.
    EXPECT_FALSE (tuner.state.restoreParamsFromSession (data.getData(), (int) data.getSize()));
}

// Each level adds ten bytes: a child count of one, "GLOBAL" with its terminator and a property
// count of zero. The final zero says that the innermost node has no children, so the stream is
// complete and its depth is what stands out.
juce::MemoryBlock nested (int depth)
{
    juce::MemoryBlock block = header + bytes ({ 0 });
    for (int i = 0; i < depth; ++i)
        block = block + bytes ({ 1, 1 }) + text ("GLOBAL") + bytes ({ 0 });
    return block + bytes ({ 0 });
}

// JUCE writes a count as a size byte followed by that many bytes, lowest first, with the top bit
// of the size byte as the sign. So 4, ff, ff, ff, 7f means 2147483647, and 81, 1 means -1. A case
// that tests something later in the stream keeps everything before that point well formed.
INSTANTIATE_TEST_SUITE_P (
    Session, HostileSession,
    ::testing::Values (
        HostileCase { "hugePropertyCount", [] { return header + bytes ({ 4, 0xff, 0xff, 0xff, 0x7f }); } },
        HostileCase { "hugeChildCount", [] { return header + bytes ({ 0, 4, 0xff, 0xff, 0xff, 0x7f }); } },
        HostileCase { "negativeCount", [] { return header + bytes ({ 0x81, 1 }); } },
        HostileCase { "overlongCount", [] { return header + bytes ({ 0x05, 1, 0, 0, 0, 0, 0 }); } },
        HostileCase { "hugeStringLength",
                      [] { return header + bytes ({ 1, 1 }) + text ("a") + bytes ({ 4, 0xff, 0xff, 0xff, 0x7f, 5, 'x' }); } },
        HostileCase { "hugeArrayCount",
                      [] {
                          return header + bytes ({ 1, 1 }) + text ("a")
                               + bytes ({ 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0, 0 });
                      } },
        HostileCase { "arrayShorterThanItsItems",
                      [] { return header + bytes ({ 1, 1 }) + text ("a") + bytes ({ 1, 3, 7, 1, 2, 1, 2, 0 }); } },
        HostileCase { "intOfTheWrongSize", [] { return header + bytes ({ 1, 1 }) + text ("a") + bytes ({ 1, 3, 1, 0, 0, 0 }); } },
        HostileCase { "unknownMarker", [] { return header + bytes ({ 1, 1 }) + text ("a") + bytes ({ 1, 1, 42, 0 }); } },
        HostileCase { "emptyPropertyName", [] { return header + bytes ({ 1, 1, 0, 1, 1, 2, 0 }); } },
        HostileCase { "invalidUtf8Name", [] { return header + bytes ({ 1, 1, 0xc3, 0x28, 0, 1, 1, 2, 0 }); } },
        HostileCase { "emptyChildType", [] { return header + bytes ({ 0, 1, 1, 0, 0, 0 }); } },
        HostileCase { "unterminatedType", [] { return text ("NORVEK_VXTUNER_SESSION", false); } },
        HostileCase { "deepNesting", [] { return nested (10000); } },
        HostileCase { "typePrefixOnly", [] { return text ("NORVEK_VXTUNER_SESSION_MORE") + bytes ({ 0, 0 }); } },
        HostileCase { "oversized",
                      [] {
                          // 2 << 20 makes 2097152 zero bytes, placed after a tree that is already
                          // complete with no properties and no children.
                          juce::MemoryBlock padding (2 << 20, true);
                          return header + bytes ({ 0, 0 }) + padding;
                      } }),
    [] (const auto& p) { return std::string (p.param.name); });

//==============================================================================
// The check passes everything JUCE's writer produces and JUCE reads it back
// exactly; it fails as soon as anything is cut off.
TEST (ValueTreeStreamCheck, PassesEveryKindOfValueJuceWrites)
{
    juce::ValueTree root ("ROOT");
    root.setProperty ("int", 42, nullptr);
    // 1 << 40 does not fit in 32 bits, so it has to be stored as a 64-bit value.
    root.setProperty ("int64", (juce::int64) 1 << 40, nullptr);
    root.setProperty ("double", 0.125, nullptr);
    root.setProperty ("true", true, nullptr);
    root.setProperty ("false", false, nullptr);
    root.setProperty ("text", juce::String (juce::CharPointer_UTF8 ("A\xe2\x99\xaf \xe2\x99\xad")), nullptr);
    root.setProperty ("empty", juce::String(), nullptr);
    root.setProperty ("void", juce::var(), nullptr);
    root.setProperty ("undefined", juce::var::undefined(), nullptr);
    // The length is given explicitly because the data starts with a zero byte, which would end a C
    // string at once.
    root.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    juce::Array<juce::var> inner { 1, "two" };
    root.setProperty ("array", juce::Array<juce::var> { 1, 2.5, "three", juce::var (inner), juce::Array<juce::var>() }, nullptr);

    juce::ValueTree child ("CHILD");
    child.appendChild (juce::ValueTree ("GRANDCHILD").setProperty ("x", 1, nullptr), nullptr);
    root.appendChild (child, nullptr);
    root.appendChild (juce::ValueTree ("EMPTY"), nullptr);

    juce::MemoryBlock block;
    {
        // The inner scope destroys the stream before the block is used. Until then the block can
        // be larger than what was written, and the extra bytes would count as part of the data.
        juce::MemoryOutputStream out (block, false);
        root.writeToStream (out);
    }

    EXPECT_TRUE (detail::isBoundedValueTreeStream (block.getData(), block.getSize()));
    EXPECT_TRUE (juce::ValueTree::readFromData (block.getData(), block.getSize()).isEquivalentTo (root));

    // Every shorter prefix must fail, including the one that lacks just the last byte.
    for (size_t length = 0; length < block.getSize(); ++length)
        EXPECT_FALSE (detail::isBoundedValueTreeStream (block.getData(), length)) << length;

    detail::ValueTreeStreamLimits shallow;
    // The tree goes two levels below its root, from ROOT through CHILD to GRANDCHILD. The same
    // block passed above with the default limits, so the depth limit alone causes the refusal.
    shallow.maxDepth = 1;
    EXPECT_FALSE (detail::isBoundedValueTreeStream (block.getData(), block.getSize(), shallow));
}

} // namespace
} // namespace norvek

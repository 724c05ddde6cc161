#include "Base64BlockCheck.h"
#include "SessionCodec.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace norvek
{
namespace
{

using detail::isBoundedBase64Block;

constexpr auto limit = SessionCodec::maxBytes;

juce::String encoded (const juce::MemoryBlock& block) { return block.toBase64Encoding(); }

// (MemoryBlock's own comparison hands memcmp a null pointer for empty blocks.)
bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

TEST (Base64Block, AcceptsEveryBlockTheProductWritesAndJuceReadsItBack)
{
    std::vector<juce::MemoryBlock> blocks;

    // Sessions as a host or the standalone application store them.
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        test::TunerInstance fresh;
        blocks.push_back (fresh.session());

        test::TunerInstance changed;
        changed.state.strobe.set (true);
        changed.state.windowSize.instanceWindowWidth.set (2000);
        changed.setPlain ("reference", 447.0f);
        blocks.push_back (changed.session());
    }

    // Every remainder of the last character, and every byte value.
    std::mt19937 random (750);
    for (size_t size = 0; size <= 300; ++size)
    {
        juce::MemoryBlock block (size);
        for (size_t i = 0; i < size; ++i)
            block[i] = (char) random();
        blocks.push_back (block);
    }

    for (const auto& block : blocks)
    {
        const auto text = encoded (block);
        ASSERT_TRUE (isBoundedBase64Block (text, limit)) << text;

        juce::MemoryBlock decoded;
        ASSERT_TRUE (decoded.fromBase64Encoding (text));
        EXPECT_TRUE (sameBytes (decoded, block)) << text;
    }
}

TEST (Base64Block, RefusesAnyLengthThatIsNotPlainAgreeingAndWithinTheLimit)
{
    const auto agreeing = [] (const std::string& digits, size_t size)
    {
        return digits + "." + encoded (juce::MemoryBlock (size, true)).fromFirstOccurrenceOf (".", false, false).toStdString();
    };

    const std::pair<const char*, std::string> cases[] = {
        // Sizes JUCE reads as nearly 2^64 bytes.
        { "a negative size", "-1.AAAA" },
        { "a size past the int range", "4000000000.AAAA" },
        { "twenty nines", "99999999999999999999.A" },
        { "2^64, which wraps to nothing", "18446744073709551616." },
        // Sizes JUCE would allocate in full for a few characters.
        { "a size far larger than the characters", "1000000.AAAA" },
        { "one byte more than the characters hold", "4.AAAA" },
        { "one byte fewer than the characters hold", "2.AAAA" },
        { "at the limit, but without the characters", std::to_string (limit) + ".AAAA" },
        { "agreeing, one byte past the limit", agreeing (std::to_string (limit + 1), limit + 1) },
        // Sizes JUCE reads differently from what they say, or not at all.
        { "a plus sign", "+3.AAAA" },
        { "a leading space", " 3.AAAA" },
        { "a leading tab", "\t3.AAAA" },
        { "a space before the dot", "3 .AAAA" },
        { "a leading zero", "03.AAAA" },
        { "hexadecimal", "0x3.AAAA" },
        { "an exponent", "3e0.AAAA" },
        { "no size", ".AAAA" },
        { "no dot", "AAAA" },
        { "nothing", "" },
        // Characters outside the alphabet, which JUCE skips or reads as zero.
        { "standard Base64 padding", "3.AA==" },
        { "a slash", "3.AA/A" },
        { "a space among the characters", "3.AA A" },
        { "a line break among the characters", "3.AA\nA" },
        { "a non-ASCII letter", "3.AA\xc3\xa9" },
    };

    for (const auto& [what, text] : cases)
        EXPECT_FALSE (isBoundedBase64Block (text.data(), text.size(), limit)) << what << ": " << text;
}

TEST (Base64Block, TheLimitAndTheTextsEndAreExact)
{
    const auto block = [] (size_t size) { return encoded (juce::MemoryBlock (size, true)); };

    EXPECT_TRUE (isBoundedBase64Block (block (0), 0));
    EXPECT_TRUE (isBoundedBase64Block (block (10), 10));
    EXPECT_FALSE (isBoundedBase64Block (block (11), 10));
    EXPECT_FALSE (isBoundedBase64Block (block (1), 0));

    // Read as a counted C string: up to the length or the first zero byte.
    const char terminated[] = "3.AAAA\0junk";
    EXPECT_TRUE (isBoundedBase64Block (terminated, sizeof (terminated), limit));
    EXPECT_FALSE (isBoundedBase64Block (terminated, 5, limit));
    EXPECT_FALSE (isBoundedBase64Block (nullptr, 4, limit));
}

TEST (Base64Block, EveryBlockAttributeOfAValueTreesXmlIsChecked)
{
    // What juce::ValueTree writes for a binary property is accepted.
    juce::ValueTree tree ("A");
    juce::ValueTree child ("B");
    child.setProperty ("data", juce::var (juce::MemoryBlock (100, true)), nullptr);
    tree.appendChild (child, nullptr);
    const auto written = tree.createXml();
    ASSERT_NE (written, nullptr);
    ASSERT_TRUE (written->getChildByName ("B")->hasAttribute ("base64:data"));
    EXPECT_TRUE (detail::hasOnlyBoundedBase64Blocks (*written, limit));

    const std::pair<const char*, bool> cases[] = {
        { "<A base64:x=\"3.AAAA\"/>", true },
        { "<A x=\"-1.AAAA\" base64=\"-1.AAAA\"/>", true }, // read as text, not as blocks
        { "<A base64:x=\"-1.AAAA\"/>", false },
        { "<A base64:x=\"3.AAAA\" base64:y=\"4000000000.AAAA\"/>", false },
        { "<A><B/><B><C base64:x=\"99999999999999999999.A\"/></B></A>", false },
        { "<A base64:x=\"12.AAAAAAAAAAAAAAAA\"/>", false }, // agrees, but past the limit given
    };

    for (const auto& [text, accepted] : cases)
    {
        const auto xml = juce::parseXML (text);
        ASSERT_NE (xml, nullptr) << text;
        EXPECT_EQ (detail::hasOnlyBoundedBase64Blocks (*xml, 10), accepted) << text;
    }
}

} // namespace
} // namespace norvek

// config.xml as other editors and other people leave it: with a byte-order
// mark, in UTF-16, or holding a document type whose entities would make
// JUCE's parser run without end.

#include "AppDataDir.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace norvek
{
namespace
{

namespace fs = std::filesystem;
using test::TunerTestState;

enum class Encoding
{
    utf8,
    utf8Bom,
    utf16le,
    utf16be
};

juce::MemoryBlock encode (const juce::String& text, Encoding encoding)
{
    juce::MemoryOutputStream out;

    if (encoding == Encoding::utf8 || encoding == Encoding::utf8Bom)
    {
        if (encoding == Encoding::utf8Bom)
            out.write ("\xef\xbb\xbf", 3);
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return out.getMemoryBlock();
    }

    const bool little = encoding == Encoding::utf16le;
    const auto unit = [&] (juce::uint16 u)
    {
        const char bytes[2] = { (char) (little ? u & 0xff : u >> 8), (char) (little ? u >> 8 : u & 0xff) };
        out.write (bytes, 2);
    };

    unit (0xfeff);
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        unit ((juce::uint16) *p); // the texts here stay within the basic plane
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

void writeFile (const juce::File& f, const juce::MemoryBlock& content)
{
    ASSERT_TRUE (f.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (f.replaceWithData (content.getData(), content.getSize()));
}

// Ends the whole run, at once and as a failure, unless it is destroyed
// within the limit: a parse that never ends cannot be stopped, and a hung
// test must not wait for CTest's timeout.
class Watchdog
{
public:
    Watchdog (std::chrono::milliseconds limit, const char* what)
        : thread ([this, limit, what]
                  {
                      std::unique_lock<std::mutex> l (m);
                      if (! cv.wait_for (l, limit, [this] { return disarmed; }))
                      {
                          std::fprintf (stderr, "FAILED: %s did not finish within %lld ms\n", what,
                                        (long long) limit.count());
                          std::fflush (stderr);
                          std::_Exit (1);
                      }
                  })
    {
    }

    ~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> g (m);
            disarmed = true;
        }
        cv.notify_all();
        thread.join();
    }

private:
    std::mutex m;
    std::condition_variable cv;
    bool disarmed = false;
    std::thread thread;
};

class AppConfigDecoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file = appDataDir::userProductDir ("VX-750 Tuner", {}).getChildFile ("config.xml");
        ASSERT_TRUE (file.isAChildOf (test::temporaryHome()));
        file.deleteFile();
    }

    void TearDown() override { file.deleteFile(); }

    juce::ScopedJuceInitialiser_GUI juce;
    juce::File file;
};

const juce::String kPreferences { "<APPCONFIG muteWhileOpen=\"1\" lastMode=\"1\" lastResponse=\"0.25\" "
                                  "lastFlats=\"1\"/>" };

void expectPreferences (TunerTestState& s)
{
    EXPECT_TRUE (s.muteWhileOpen.get());
    EXPECT_EQ (s.lastMode.get(), 1);
    EXPECT_FLOAT_EQ (s.lastResponse.get(), 0.25f);
    EXPECT_TRUE (s.lastFlats.get());
}

// What a user's editor may save: each is read, and the next change keeps
// every value the file held (the file is rewritten in UTF-8).
TEST_F (AppConfigDecoding, AByteOrderMarkOrUtf16ReadsAsTheFileSays)
{
    const struct
    {
        Encoding encoding;
        const char* declaration;
    } cases[] = { { Encoding::utf8Bom, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" },
                  { Encoding::utf8Bom, "" },
                  { Encoding::utf16le, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" },
                  { Encoding::utf16be, "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n" },
                  { Encoding::utf16le, "" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.encoding);
        SCOPED_TRACE (c.declaration);
        writeFile (file, encode (juce::String (c.declaration) + kPreferences + "\n", c.encoding));

        TunerTestState s;
        s.setAppConfigFile (file, 0);
        expectPreferences (s);

        s.inTuneBlink.set (false);
        const auto xml = juce::XmlDocument::parse (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("muteWhileOpen"), "1");
        EXPECT_EQ (xml->getStringAttribute ("lastMode"), "1");
        EXPECT_EQ (xml->getStringAttribute ("lastResponse"), "0.25");
        EXPECT_EQ (xml->getStringAttribute ("lastFlats"), "1");
        EXPECT_EQ (xml->getStringAttribute ("inTuneBlink"), "0");

        // Another instance sees the same file change through its poll.
        writeFile (file, encode (kPreferences.replace ("lastMode=\"1\"", "lastMode=\"0\""), c.encoding));
        EXPECT_TRUE (s.reloadAppConfigIfChanged());
        EXPECT_EQ (s.lastMode.get(), 0);
        EXPECT_TRUE (s.muteWhileOpen.get());
    }
}

// Files of a few dozen bytes whose entities expand without end (or to
// millions of characters) in JUCE's parser, and plain document types. Each
// is refused as malformed at once: the values stay, the file stays as it is.
const char* const kDocumentTypes[] = {
    "<!DOCTYPE a[<!ENTITY e \"&e;&e;&e;&e;&e;\">]><a muteWhileOpen=\"&e;\"/>",
    "<!DOCTYPE a [<!ENTITY b \"&c;&c;\"><!ENTITY c \"&b;&b;\">]><a lastMode=\"&b;\"/>",
    "<!DOCTYPE a[<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
    "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
    "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
    "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><a lastResponse=\"&g;\"/>",
    "<?xml version=\"1.0\"?>\n<!DOCTYPE APPCONFIG>\n<APPCONFIG muteWhileOpen=\"0\" lastMode=\"0\"/>\n",
    "<!doctype APPCONFIG [<!entity x \"0\">]><APPCONFIG lastMode=\"&x;\"/>",
    "<!DOCTYPE APPCONFIG SYSTEM \"/dev/zero\"><APPCONFIG lastFlats=\"0\"/>",
};

TEST_F (AppConfigDecoding, ADocumentTypeIsRefusedQuicklyOnEveryPath)
{
    for (const auto* hostile : kDocumentTypes)
    {
        for (const auto encoding : { Encoding::utf8, Encoding::utf8Bom, Encoding::utf16le })
        {
            SCOPED_TRACE (hostile);
            SCOPED_TRACE ((int) encoding);

            writeFile (file, encode (kPreferences, Encoding::utf8));
            TunerTestState running;
            running.setAppConfigFile (file, 0);
            expectPreferences (running);

            const auto bytes = encode (hostile, encoding);
            writeFile (file, bytes);

            // The poll of a running instance: it has seen the change, and the
            // damaged file is not parsed again until it changes.
            {
                const Watchdog watchdog (std::chrono::seconds (5), "the poll");
                EXPECT_TRUE (running.reloadAppConfigIfChanged());
                EXPECT_FALSE (running.reloadAppConfigIfChanged());
            }
            expectPreferences (running);

            // A new instance loading it.
            TunerTestState fresh;
            {
                const Watchdog watchdog (std::chrono::seconds (5), "the first load");
                fresh.setAppConfigFile (file, 0);
            }
            EXPECT_FALSE (fresh.muteWhileOpen.get());
            EXPECT_EQ (fresh.lastMode.get(), 0);
            EXPECT_FLOAT_EQ (fresh.lastResponse.get(), 0.5f);
            EXPECT_FALSE (fresh.lastFlats.get());

            const auto after = bytesOf (file);
            EXPECT_TRUE (after.getSize() == bytes.getSize()
                         && std::memcmp (after.getData(), bytes.getData(), bytes.getSize()) == 0);
        }
    }
}

// The poll timer itself, on the message thread: it keeps running and
// picks up the next good file.
TEST_F (AppConfigDecoding, ThePollTimerGoesOnAfterARefusedFile)
{
    writeFile (file, encode (kPreferences, Encoding::utf8));
    TunerTestState s;
    s.setAppConfigFile (file, 50);
    expectPreferences (s);

    writeFile (file, encode (kDocumentTypes[0], Encoding::utf8));
    {
        const Watchdog watchdog (std::chrono::seconds (5), "the polled message loop");
        test::runMessageLoopUntil ([] { return false; }, 300);
    }
    expectPreferences (s);

    writeFile (file, encode ("<APPCONFIG lastMode=\"0\"/>", Encoding::utf16le));
    EXPECT_TRUE (test::runMessageLoopUntil ([&] { return s.lastMode.get() == 0; }, 3000));
}

} // namespace
} // namespace norvek

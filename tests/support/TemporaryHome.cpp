// Every test of a program that links this file runs with HOME set to a fresh
// temporary folder, set before any test computes a path, so the user's own
// preferences and data folders are never read or written.

#include "TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace norvek::test
{
namespace
{

class TemporaryHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (const auto* h = std::getenv ("HOME"))
            savedHome = std::string (h);

        home() = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("vx-test-home-" + juce::Uuid().toString(), {}, false);
        ASSERT_TRUE (home().createDirectory().wasOk());
        ASSERT_EQ (::setenv ("HOME", home().getFullPathName().toRawUTF8(), 1), 0);
    }

    void TearDown() override
    {
        if (savedHome.has_value())
            ::setenv ("HOME", savedHome->c_str(), 1);
        else
            ::unsetenv ("HOME");

        home().deleteRecursively (false);
    }

    static juce::File& home()
    {
        static juce::File folder;
        return folder;
    }

private:
    std::optional<std::string> savedHome;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment);

} // namespace

juce::File temporaryHome() { return TemporaryHomeEnvironment::home(); }

} // namespace norvek::test

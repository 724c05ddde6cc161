// The test host's entry point. Everything the plug-in and JUCE's LV2 hosting
// read from the user's folders comes from a fresh temporary HOME, set before
// anything looks at it, with the built LV2 bundle linked into its ~/.lv2 the
// way an installation would put it there.

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

namespace
{
namespace fs = std::filesystem;

fs::path makeTemporaryHome()
{
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto candidate = fs::temp_directory_path() / ("vx-host-" + std::to_string (seed()));
        std::error_code error;
        if (fs::create_directory (candidate, error))
            return candidate;
    }
    return {};
}

} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const auto home = makeTemporaryHome();
    if (home.empty())
    {
        std::cerr << "cannot create a temporary HOME\n";
        return 1;
    }

    const auto lv2Folder = home / ".lv2";
    const fs::path bundle { VX_LV2_BUNDLE };
    std::error_code error;
    fs::create_directory (lv2Folder, error);
    if (! error)
        fs::create_directory_symlink (bundle, lv2Folder / bundle.filename(), error);

    int result = 1;

    if (error)
    {
        std::cerr << "cannot link the LV2 bundle into " << lv2Folder << ": " << error.message() << '\n';
    }
    else
    {
        setenv ("HOME", home.c_str(), 1);
        setenv ("LV2_PATH", lv2Folder.c_str(), 1);
        unsetenv ("XDG_CONFIG_HOME");

        const juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    fs::remove_all (home, error);
    return result;
}

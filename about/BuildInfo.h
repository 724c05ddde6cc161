#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace norvek
{

// What build is running: shown by the About panel, written at the top of the
// machine-information report. A plain value; copies are independent.
struct BuildInfo
{
    juce::String productName;
    juce::String version;     // without the build number
    juce::String buildType;   // "Release", or the build's configuration
    juce::String gitHash;     // short commit hash; "unknown" when built without git
    juce::String timestamp;   // build time, UTC, "YYYY-MM-DD HH:MM:SS"
    juce::String website;     // the maker's web address
    juce::String buildNumber; // decimal; empty when unknown
    bool gitDirty = false;    // the tree had uncommitted changes

    // Any thread: the version as users see it, e.g. "1.0.0 (373)".
    juce::String displayVersion() const;
};

// Any thread: the running build's record, made on first use (thread-safe)
// and kept until the process ends.
const BuildInfo& buildInfo();

namespace detail
{
    // Stamped by the build (cmake/BuildStamp.cmake); any thread. The strings
    // are static and live as long as the process.
    const char* buildInfoGitHash();
    bool buildInfoGitDirty();
    const char* buildInfoTimestamp();
    const char* buildInfoBuildNumber();

    // Any thread: version, then " (" buildNumber ")" unless buildNumber is empty.
    std::string formatDisplayVersion (const std::string& version, const std::string& buildNumber);
} // namespace detail

} // namespace norvek

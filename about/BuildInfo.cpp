/*
 * Gathers the plug-in definitions and the build's stamp into one record, and joins version and
 * build number for display.
 */
#include "BuildInfo.h"

namespace norvek
{

std::string detail::formatDisplayVersion (const std::string& version, const std::string& buildNumber)
{
    // Without this an unknown build number would show as "1.0.0 ()".
    if (buildNumber.empty())
        return version;

    return version + " (" + buildNumber + ")";
}

juce::String BuildInfo::displayVersion() const
{
    return juce::String::fromUTF8 (detail::formatDisplayVersion (version.toStdString(),
                                                                 buildNumber.toStdString()).c_str());
}

const BuildInfo& buildInfo()
{
    // The lambda fills the record before the static counts as initialised, so callers on other
    // threads wait and then see it complete; it is const and needs no lock afterwards.
    static const BuildInfo info = []
    {
        BuildInfo b;
        // Name and version come from the plug-in's own definitions, so they
        // never drift from what hosts are told.
        b.productName = JucePlugin_Name;
        b.version = JucePlugin_VersionString;
        b.buildType = VX_BUILD_TYPE;
        b.gitHash = juce::String::fromUTF8 (detail::buildInfoGitHash());
        b.timestamp = juce::String::fromUTF8 (detail::buildInfoTimestamp());
        b.website = "https://www.norvek.com";
        b.buildNumber = juce::String::fromUTF8 (detail::buildInfoBuildNumber());
        b.gitDirty = detail::buildInfoGitDirty();
        return b;
    }();

    return info;
}

} // namespace norvek

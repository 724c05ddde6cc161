/*
 * Collects facts about the build, the plug-in and the computer and prints them as a text report.
 * machineInfoReport fills a MachineFields from JUCE and the build record, and formatMachineInfo
 * turns that into text without asking the system anything. cpuFeatureList is split the same way,
 * so the wording depends only on the values passed in.
 */
#include "MachineInfo.h"

#include "BuildInfo.h"

namespace norvek
{

namespace
{
    void addLine (std::string& text, const char* key, const std::string& value)
    {
        text += key;
        text += ": ";
        text += value;
        text += '\n';
    }
}

std::string detail::formatMachineInfo (const MachineFields& f)
{
    // The title uses the bare version, as in "Name 1.0.0 (Release)", with the build type in the
    // brackets where displayVersion puts the build number.
    std::string text = f.productName + " " + f.version + " (" + f.buildType + ")\n";
    addLine (text, "Commit", f.gitHash + (f.gitDirty ? "*" : ""));
    addLine (text, "Built", f.timestamp);
    addLine (text, "Generated", f.generated);

    text += "\n[Plugin]\n";
    // With no processor both lines are left out and the section keeps only its heading.
    if (! f.format.empty())
        addLine (text, "Format", f.format);
    if (! f.host.empty())
        addLine (text, "Host", f.host);

    text += "\n[System]\n";
    addLine (text, "OS", f.os);
    addLine (text, "Device", f.device);
    // An unknown vendor would leave empty brackets, so the model then stands alone.
    addLine (text, "CPU", f.cpuVendor.empty() ? f.cpuModel : f.cpuModel + " (" + f.cpuVendor + ")");
    // Reads like "8 physical / 16 logical @ 3600 MHz".
    addLine (text, "Cores", std::to_string (f.physicalCores) + " physical / " + std::to_string (f.logicalCores)
                                + " logical @ " + std::to_string (f.cpuMHz) + " MHz");
    if (! f.simd.empty())
        addLine (text, "SIMD", f.simd);
    addLine (text, "Memory", std::to_string (f.memoryMB) + " MB");
    addLine (text, "JUCE", f.juceVersion);
    return text;
}

std::string detail::cpuFeatureList (const CpuFeatures& features)
{
    std::string list;
    const auto add = [&list] (const char* name)
    {
        // The separator goes before each name but the first, so "NEON" alone has no trailing
        // comma.
        if (! list.empty())
            list += ", ";
        list += name;
    };

    if (features.neon)
        add ("NEON");

    // Only the widest x86 set: each implies the ones before it.
    if (features.avx512f)
        add ("AVX-512");
    else if (features.avx2)
        add ("AVX2");
    else if (features.avx)
        add ("AVX");
    else if (features.sse42)
        add ("SSE4.2");
    else if (features.sse2)
        add ("SSE2");

    return list;
}

std::string detail::cpuFeatureList()
{
    using juce::SystemStats;
    CpuFeatures features;
    features.neon = SystemStats::hasNeon();
    features.avx512f = SystemStats::hasAVX512F();
    features.avx2 = SystemStats::hasAVX2();
    features.avx = SystemStats::hasAVX();
    features.sse42 = SystemStats::hasSSE42();
    features.sse2 = SystemStats::hasSSE2();
    return cpuFeatureList (features);
}

juce::String machineInfoReport (const juce::AudioProcessor* processor)
{
    using juce::SystemStats;
    const auto& build = buildInfo();

    detail::MachineFields f;
    f.productName = build.productName.toStdString();
    f.version = build.version.toStdString();
    f.buildType = build.buildType.toStdString();
    f.gitHash = build.gitHash.toStdString();
    f.timestamp = build.timestamp.toStdString();
    f.gitDirty = build.gitDirty;

    if (processor != nullptr)
    {
        f.format = juce::AudioProcessor::getWrapperTypeDescription (processor->wrapperType);

        // A standalone program has no host around it, so host stays empty and its line is left
        // out.
        if (processor->wrapperType != juce::AudioProcessor::wrapperType_Standalone)
            f.host = juce::PluginHostType().getHostDescription();
    }

    f.os = SystemStats::getOperatingSystemName().toStdString();
    f.device = SystemStats::getDeviceDescription().toStdString();
    f.cpuModel = SystemStats::getCpuModel().toStdString();
    f.cpuVendor = SystemStats::getCpuVendor().toStdString();
    f.simd = detail::cpuFeatureList();
    f.physicalCores = SystemStats::getNumPhysicalCpus();
    f.logicalCores = SystemStats::getNumCpus();
    f.cpuMHz = SystemStats::getCpuSpeedInMegahertz();
    f.memoryMB = SystemStats::getMemorySizeInMegabytes();
    f.juceVersion = SystemStats::getJUCEVersion().toStdString();
    // Local time with date, seconds and a 12-hour clock, unlike the build time, which is UTC.
    f.generated = juce::Time::getCurrentTime().toString (true, true, true, false).toStdString();

    // The texts from toStdString are UTF-8 and are decoded as such; a plain char conversion would
    // garble accented device or CPU names.
    return juce::String::fromUTF8 (detail::formatMachineInfo (f).c_str());
}

} // namespace norvek

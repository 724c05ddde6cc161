#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace norvek
{

// Message thread: the machine-information report for support, built now: the
// build, the plug-in context of processor (may be null) and the machine.
// Lines end with a line feed; the export writes them as CR LF.
juce::String machineInfoReport (const juce::AudioProcessor* processor);

namespace detail
{
    // Everything the report says, as UTF-8 texts and plain numbers. A plain
    // value; empty format, host and simd leave their lines out.
    struct MachineFields
    {
        std::string productName;
        std::string version;
        std::string buildType;
        std::string gitHash;
        std::string timestamp;
        bool gitDirty = false;
        std::string format;
        std::string host;
        std::string os;
        std::string device;
        std::string cpuModel;
        std::string cpuVendor;
        std::string simd;
        int physicalCores = 0;
        int logicalCores = 0;
        int cpuMHz = 0;
        int memoryMB = 0;
        std::string juceVersion;
        std::string generated;
    };

    // Any thread: the report text of fields.
    std::string formatMachineInfo (const MachineFields& fields);

    // Which vector instruction sets a processor has.
    struct CpuFeatures
    {
        bool neon = false;
        bool avx512f = false;
        bool avx2 = false;
        bool avx = false;
        bool sse42 = false;
        bool sse2 = false;
    };

    // Any thread: "NEON" and/or the widest x86 set, joined with ", "; empty
    // when there is none. The first form asks this machine.
    std::string cpuFeatureList();
    std::string cpuFeatureList (const CpuFeatures& features);
} // namespace detail

} // namespace norvek

/*
 * Checks the machine info report at two levels. Fixed fields go through formatMachineInfo and must
 * match whole expected texts, and sets of CPU flags go through cpuFeatureList; neither depends on
 * the machine. Then machineInfoReport gathers real values for this build, where patterns and
 * single lines are compared because times and hardware vary. Processors made by processorAs supply
 * the plugin format for that last part.
 */
#include "StubProcessor.h"
#include "BuildInfo.h"
#include "MachineInfo.h"

#include <gtest/gtest.h>

#include <regex>

namespace norvek
{
namespace
{

// The common starting point of the expected texts: a standalone run from a changed tree, with no
// host set. A case changes only the fields it is about, so an edit here alters the text expected
// by all four.
detail::MachineFields standaloneFields()
{
    detail::MachineFields f;
    f.productName = "VX-750 Tuner";
    f.version = "1.0.0";
    f.buildType = "Release";
    f.gitHash = "ebddb75";
    f.timestamp = "2026-11-08 07:35:00";
    f.gitDirty = true;
    f.format = "Standalone";
    f.os = "Linux";
    f.device = "Workstation";
    f.cpuModel = "Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz";
    f.cpuVendor = "GenuineIntel";
    f.simd = "AVX2";
    f.physicalCores = 6;
    f.logicalCores = 12;
    f.cpuMHz = 3192;
    f.memoryMB = 32011;
    f.juceVersion = "JUCE v7.0.5";
    f.generated = "17 Dec 2026 3:27:15pm";
    return f;
}

TEST (MachineInfoReport, GoldenTexts)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*change) (detail::MachineFields&);
        const char* text;
    };

    // The raw strings are compared character for character. Each starts right after its opening
    // bracket and ends with a line feed, and "Device: " in the last one has a trailing space that
    // an editor must not strip.
    const Case cases[] {
        { "standalone", [] (detail::MachineFields&) {},
          R"(VX-750 Tuner 1.0.0 (Release)
Commit: ebddb75*
Built: 2026-11-08 07:35:00
Generated: 17 Dec 2026 3:27:15pm

[Plugin]
Format: Standalone

[System]
OS: Linux
Device: Workstation
CPU: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz (GenuineIntel)
Cores: 6 physical / 12 logical @ 3192 MHz
SIMD: AVX2
Memory: 32011 MB
JUCE: JUCE v7.0.5
)" },
        { "no processor, clean tree",
          [] (detail::MachineFields& f)
          {
              // Without a format its line disappears, but the [Plugin] heading stays.
              f.format.clear();
              f.gitDirty = false;
          },
          R"(VX-750 Tuner 1.0.0 (Release)
Commit: ebddb75
Built: 2026-11-08 07:35:00
Generated: 17 Dec 2026 3:27:15pm

[Plugin]

[System]
OS: Linux
Device: Workstation
CPU: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz (GenuineIntel)
Cores: 6 physical / 12 logical @ 3192 MHz
SIMD: AVX2
Memory: 32011 MB
JUCE: JUCE v7.0.5
)" },
        { "in a host",
          [] (detail::MachineFields& f)
          {
              f.format = "VST3";
              f.host = "Bitwig Studio";
          },
          R"(VX-750 Tuner 1.0.0 (Release)
Commit: ebddb75*
Built: 2026-11-08 07:35:00
Generated: 17 Dec 2026 3:27:15pm

[Plugin]
Format: VST3
Host: Bitwig Studio

[System]
OS: Linux
Device: Workstation
CPU: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz (GenuineIntel)
Cores: 6 physical / 12 logical @ 3192 MHz
SIMD: AVX2
Memory: 32011 MB
JUCE: JUCE v7.0.5
)" },
        { "empty vendor, no SIMD, empty answers",
          [] (detail::MachineFields& f)
          {
              // Empty fields are not all treated alike: no vendor drops its brackets and no SIMD
              // drops the whole line, while an empty device keeps its label. Zero cores and zero
              // MHz are printed as 0, and 1234567 MB gets no digit grouping.
              f.cpuVendor.clear();
              f.simd.clear();
              f.device.clear();
              f.physicalCores = 0;
              f.cpuMHz = 0;
              f.memoryMB = 1234567;
          },
          R"(VX-750 Tuner 1.0.0 (Release)
Commit: ebddb75*
Built: 2026-11-08 07:35:00
Generated: 17 Dec 2026 3:27:15pm

[Plugin]
Format: Standalone

[System]
OS: Linux
Device: 
CPU: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz
Cores: 0 physical / 12 logical @ 0 MHz
Memory: 1234567 MB
JUCE: JUCE v7.0.5
)" },
    };

    for (const auto& c : cases)
    {
        // A fresh copy for each case, so changes do not add up.
        auto fields = standaloneFields();
        c.change (fields);
        EXPECT_EQ (detail::formatMachineInfo (fields), c.text) << c.name;
    }
}

TEST (MachineInfoReport, SimdNamesNeonAndOnlyTheWidestX86Set)
{
    struct Case
    {
        detail::CpuFeatures features;
        const char* list;
    };

    // The flags are given by position: NEON, AVX-512, AVX2, AVX, SSE4.2, SSE2. Reordering the
    // fields of CpuFeatures would change what the cases mean without a compile error. The mixed
    // case shows that NEON is listed beside the widest x86 set, not instead of it.
    for (const auto& c : {
             Case { { false, true, true, true, true, true }, "AVX-512" },
             Case { { false, false, true, true, true, true }, "AVX2" },
             Case { { false, false, false, true, true, true }, "AVX" },
             Case { { false, false, false, false, true, true }, "SSE4.2" },
             Case { { false, false, false, false, false, true }, "SSE2" },
             Case { { true, false, false, false, false, false }, "NEON" },
             Case { { true, false, true, false, false, true }, "NEON, AVX2" },
             Case { {}, "" },
         })
    {
        EXPECT_EQ (detail::cpuFeatureList (c.features), c.list);
    }
}

// A processor only to carry a wrapper type.
class WrappedProcessor : public norvek::test::StubProcessor
{
public:
    const juce::String getName() const override { return "Wrapped"; }
};

std::unique_ptr<WrappedProcessor> processorAs (juce::AudioProcessor::WrapperType type)
{
    // AudioProcessor takes its wrapper type from this setting while it is being constructed, so it
    // is set just before and put back to undefined after, or processors created later would
    // inherit it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<WrappedProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

TEST (MachineInfoReport, DescribesThisBuildAndThePluginContext)
{
    // The header of this build: product, version and configuration, the
    // commit (a star when the tree had changes), the build time and the time
    // of the call on a 12-hour clock, e.g. "17 Dec 2026 3:27:15pm".
    const std::regex header (std::string ("VX-750 Tuner 1\\.0\\.0 \\(") + VX_TEST_CONFIG + "\\)\n"
                             + "Commit: ([0-9a-f]{7,40}|unknown)\\*?\n"
                             + "Built: \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\n"
                             + "Generated: \\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \\d{4} "
                               "\\d{1,2}:\\d{2}:\\d{2}[ap]m\n"
                             + "\n\\[Plugin\\]\n");

    const auto none = machineInfoReport (nullptr);
    std::smatch match;
    // A named copy, because the match results keep iterators into the string they were found in.
    const auto text = none.toStdString();
    // match_continuous ties the pattern to the first character, so nothing may come before the
    // product name.
    EXPECT_TRUE (std::regex_search (text, match, header, std::regex_constants::match_continuous)) << none;
    // No line end is included, since a star may follow the hash.
    EXPECT_TRUE (none.contains ("\nCommit: " + buildInfo().gitHash)) << none;
    EXPECT_TRUE (none.contains ("\nBuilt: " + buildInfo().timestamp + "\n")) << none;
    EXPECT_TRUE (none.contains ("\n\n[Plugin]\n\n[System]\nOS: ")) << none;
    EXPECT_TRUE (none.contains ("\nJUCE: " + juce::SystemStats::getJUCEVersion() + "\n"));
    EXPECT_TRUE (none.endsWithChar ('\n'));
    // The report itself uses \n alone; \r\n comes in when it is written to a file.
    EXPECT_FALSE (none.containsChar ('\r'));

    // The temporary processor lives until the end of this statement, long enough for the report to
    // read it. A standalone run gets no Host line.
    const auto standalone = machineInfoReport (processorAs (juce::AudioProcessor::wrapperType_Standalone).get());
    EXPECT_TRUE (standalone.contains ("\n[Plugin]\nFormat: Standalone\n\n[System]\n")) << standalone;

    const auto vst3 = machineInfoReport (processorAs (juce::AudioProcessor::wrapperType_VST3).get());
    // The expected name comes from the same JUCE query at run time, since it depends on the
    // program the tests run in.
    const auto host = juce::String (juce::PluginHostType().getHostDescription());
    EXPECT_TRUE (vst3.contains ("\n[Plugin]\nFormat: VST3\nHost: " + host + "\n\n[System]\n")) << vst3;
}

} // namespace
} // namespace norvek

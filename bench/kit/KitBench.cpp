// Costs of the kit's text fitting and menu drawing.

#include "LookAndFeel.h"
#include "Text.h"

#include <benchmark/benchmark.h>

namespace
{

juce::String longDeviceName()
{
    juce::String name;
    while (name.length() < 300)
        name << "USB Audio Interface (hw:" << name.length() << ") Multichannel Input ";
    return name.substring (0, 300);
}

// middleTrim of a 300-character device name into a card-width column.
void middleTrimLongName (benchmark::State& state)
{
    const auto name = longDeviceName();
    const auto font = norvek::LookAndFeel (1.0f).theme.font (13.0f);
    for (auto _ : state)
        benchmark::DoNotOptimize (norvek::text::middleTrim (name, font, (float) state.range (0)));
}
BENCHMARK (middleTrimLongName)->Arg (120)->Arg (240)->Unit (benchmark::kMicrosecond);

// The same cut found by trying every length from the longest down: what a
// straightforward scan costs, for comparison.
void middleTrimByScan (benchmark::State& state)
{
    const auto name = longDeviceName();
    const auto font = norvek::LookAndFeel (1.0f).theme.font (13.0f);
    const auto width = (float) state.range (0);
    for (auto _ : state)
    {
        juce::String result = norvek::text::ellipsis();
        for (int n = name.length() - 1; n >= 1; --n)
        {
            auto candidate = norvek::text::keepEnds (name, n);
            if (norvek::text::stringBounds (font, candidate).getWidth() <= width)
            {
                result = candidate;
                break;
            }
        }
        benchmark::DoNotOptimize (result);
    }
}
BENCHMARK (middleTrimByScan)->Arg (120)->Unit (benchmark::kMicrosecond);

// One popup menu of 12 items (a header, a ticked item, a separator, a
// shortcut, a long name) drawn at scale 1 into an image, as the menu window
// paints it: the panel, then every item at its ideal size.
void paintTwelveItemMenu (benchmark::State& state)
{
    norvek::LookAndFeel look (1.0f);
    look.theme = norvek::Theme::forProduct (*norvek::BasePalette::fromJson (
        R"({"menu":"#1f2124","text":"#dedbcf","border":"#3c4046","accent":"#dde1e6","hover":"#35373b","link":"#5ea8ee"})"), nullptr);
    look.apply();

    struct Row
    {
        juce::String text;
        bool separator, ticked, highlighted;
        juce::String shortcut;
    };
    const auto item = [] (juce::String text, bool ticked = false, bool highlighted = false, juce::String shortcut = {})
    { return Row { std::move (text), false, ticked, highlighted, std::move (shortcut) }; };
    const Row separator { {}, true, false, false, {} };
    const Row rows[] = {
        item ("Internal", true), item ("External SC"), separator, item ("Audio Settings...", false, true, "Ctrl+,"),
        item ("Blink In Tune"), item ("Note Display"), item ("Remember Settings", true), item ("Mute On Open"),
        separator, item (longDeviceName()), item ("About"), item ("Reset Defaults"),
    };

    int width = 0, height = 0;
    std::vector<int> heights;
    for (const auto& row : rows)
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize (row.text.substring (0, 40), row.separator, -1, w, h);
        width = std::max (width, w);
        heights.push_back (h);
        height += h;
    }
    width += 12;
    height += 12;

    juce::Image image (juce::Image::ARGB, width, height, true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        look.drawPopupMenuBackground (g, width, height);
        int y = 6;
        for (size_t i = 0; i < std::size (rows); ++i)
        {
            const auto& row = rows[i];
            look.drawPopupMenuItem (g, { 6, y, width - 12, heights[i] }, row.separator, true, row.highlighted, row.ticked,
                                    false, row.text, row.shortcut, nullptr, nullptr);
            y += heights[i];
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK (paintTwelveItemMenu)->Unit (benchmark::kMicrosecond);

} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

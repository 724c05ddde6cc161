#pragma once

#include "BuildInfo.h"
#include "GlyphCloseButton.h"
#include "MachineInfoExport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace norvek
{

// The About panel: a small modal card with the maker's logo, the product's
// name and version, the commit for builds other than release builds, a link
// to the maker's web site, the maker line, the trademark footer and, when
// there is a processor, a button that exports the machine-information
// report. Shown by showAbout in a dialog overlay that owns it. Message thread
// only.
class AboutPanel : public juce::Component
{
public:
    // The processor may be null (no export button); it is not owned and must
    // outlive the panel.
    AboutPanel (const BuildInfo& info, const juce::AudioProcessor* processor);
    ~AboutPanel() override;

    // Closes the panel: run by the close glyph, Escape and a click outside
    // the card. Empty until showAbout sets it.
    std::function<void()> onClose;

    // Fonts and colours from the current look-and-feel; the logo parsed
    // afresh and inked in the dimmed text colour.
    void applyTheme();

    // Asks for a file and saves the machine-information report, built now,
    // to it; a failed save is shown to the user.
    void exportInfo();

    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;

    bool showsCommit() const noexcept { return showCommit; }
    bool hasLogo() const noexcept { return logo != nullptr; }

private:
    BuildInfo info;
    const juce::AudioProcessor* processor;
    bool showCommit;
    std::unique_ptr<juce::Drawable> logo;
    juce::Rectangle<int> logoBounds, footerBounds;
    juce::Label nameLabel, versionLabel, commitLabel, makerLabel;
    juce::HyperlinkButton link;
    GlyphCloseButton closeButton { "Close" };
    juce::TextButton exportButton { "Export machine info" };
    MachineInfoExport exporter; // the save dialog of the last export

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

// Opens the About panel over parent (in its editor's dialog layer), dimming
// what lies below; a click outside the card, Escape or the close glyph
// closes it. Nothing happens when parent is null. The processor may be null
// and must outlive the panel. Message thread only.
void showAbout (juce::Component* parent, const juce::AudioProcessor* processor);

} // namespace norvek

/*
 * Builds the About card, lays it out and wires its closing. The constructor fills the texts and
 * adds the parts that apply, then applyTheme sets fonts and colours, and setSize leads to resized,
 * which takes the rectangles from AboutLayout. Labels and buttons draw themselves, while paint
 * draws the logo and the footer in the bounds that resized stored. The close glyph, Escape and an
 * outside click all end in onClose, which showAbout sets to end the overlay's modal state.
 */
#include "AboutPanel.h"

#include "AboutLayout.h"
#include "AboutLogo.h"
#include "AboutTexts.h"
#include "AutomationIds.h"
#include "CardChrome.h"
#include "DialogOverlay.h"
#include "MachineInfo.h"

namespace norvek
{

AboutPanel::AboutPanel (const BuildInfo& buildInfo, const juce::AudioProcessor* processorToReport)
    : info (buildInfo),
      processor (processorToReport),
      showCommit (about::showsCommit (buildInfo)),
      // Given its address here: this JUCE's setURL copies the empty post
      // data with a null memcpy, which the sanitizer build rejects.
      link (about::linkText (buildInfo.website), juce::URL (buildInfo.website))
{
    e2e::setTestId (*this, "dialog");
    setWantsKeyboardFocus (true);
    // The button takes no focus when clicked, so key presses keep going to the panel.
    closeButton.setWantsKeyboardFocus (false);

    nameLabel.setText (info.productName, juce::dontSendNotification);
    versionLabel.setText (about::versionText (info), juce::dontSendNotification);
    commitLabel.setText (about::commitText (info), juce::dontSendNotification);
    makerLabel.setText (about::makerText (info, juce::Time::getCurrentTime().getYear()), juce::dontSendNotification);

    // The labels let clicks through to the panel beneath, and without a border each text gets its
    // whole row; the version row is only 18 high.
    for (auto* label : { &nameLabel, &versionLabel, &commitLabel, &makerLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setBorderSize ({});
        label->setInterceptsMouseClicks (false, false);
        // The kit's label drawing keeps the font applyTheme sets.
        label->getProperties().set ("lcOwnFont", true);
    }

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (versionLabel);
    if (showCommit)
        addAndMakeVisible (commitLabel);

    link.setJustificationType (juce::Justification::centred);
    // Without a website the link stays hidden, yet AboutLayout still keeps its row, so nothing
    // below moves.
    if (info.website.isNotEmpty())
        addAndMakeVisible (link);

    addAndMakeVisible (makerLabel);

    closeButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    e2e::setTestId (closeButton, "dialog.done");
    addAndMakeVisible (closeButton);

    if (processor != nullptr)
    {
        e2e::setTestId (exportButton, "about.export");
        exportButton.setButtonText (about::exportText());
        exportButton.setTooltip (about::exportTooltip());
        exportButton.onClick = [this] { exportInfo(); };
        addAndMakeVisible (exportButton);
    }

    applyTheme();
    // Last, because setSize runs resized, which needs showCommit and processor set and places the
    // children added above.
    setSize (AboutLayout::width, AboutLayout::height (showCommit));
}

AboutPanel::~AboutPanel() = default;

void AboutPanel::applyTheme()
{
    const auto text = findColour (juce::Label::textColourId);
    const auto dim = text.withAlpha (0.55f);

    // Parsed afresh each time, so recolouring always starts from the
    // maker's ink.
    logo = aboutLogo::create (dim);

    const auto font = getLookAndFeel().getLabelFont (nameLabel);
    nameLabel.setFont (font.withHeight (22.0f));
    nameLabel.setColour (juce::Label::textColourId, text);
    versionLabel.setFont (font.withHeight (13.0f));
    versionLabel.setColour (juce::Label::textColourId, dim);
    commitLabel.setFont (font.withHeight (12.0f));
    commitLabel.setColour (juce::Label::textColourId, dim);
    makerLabel.setFont (font.withHeight (12.0f));
    makerLabel.setColour (juce::Label::textColourId, dim);
    link.setFont (font.withHeight (12.0f), false, juce::Justification::centred);

    if (closeButton.glyphColour != text)
    {
        closeButton.glyphColour = text;
        closeButton.repaint();
    }

    exportButton.removeColour (juce::TextButton::buttonColourId);
    exportButton.setColour (juce::TextButton::textColourOffId, text);
    repaint();
}

void AboutPanel::exportInfo()
{
    // The report is taken at the click, so its time is the click's.
    exporter.start (machineInfoReport (processor), info.productName);
}

// The look-and-feel is inherited from the parent, so joining the overlay can change the colours
// and fonts applied in the constructor.
void AboutPanel::parentHierarchyChanged()
{
    applyTheme();
    if (isShowing())
        grabKeyboardFocus(); // so that Escape reaches the panel
}

void AboutPanel::lookAndFeelChanged()
{
    applyTheme();
}

void AboutPanel::paint (juce::Graphics& g)
{
    const auto text = findColour (juce::Label::textColourId);
    CardChrome::paint (g, *this, findColour (juce::ResizableWindow::backgroundColourId), text);

    // A logo that did not parse leaves its row blank.
    if (logo != nullptr)
        logo->drawWithin (g, logoBounds.toFloat(), juce::RectanglePlacement::centred, 1.0f);

    g.setColour (text.withAlpha (0.42f));
    g.setFont (getLookAndFeel().getLabelFont (nameLabel).withHeight (11.5f));
    g.drawFittedText (about::footerText(), footerBounds, juce::Justification::centred, 1, 0.9f);
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    // Matches Escape without modifier keys; other keys return false and pass on to the parent.
    // Escape counts as handled even while onClose is empty.
    if (key != juce::KeyPress::escapeKey)
        return false;

    if (onClose)
        onClose();
    return true;
}

void AboutPanel::resized()
{
    // The commit line and the export button get room here on the same tests by which the
    // constructor added them.
    const auto l = AboutLayout::compute (getWidth(), getHeight(), showCommit, processor != nullptr);
    closeButton.setBounds (l.close);
    logoBounds = l.logo;
    nameLabel.setBounds (l.name);
    versionLabel.setBounds (l.version);
    commitLabel.setBounds (l.commit);
    link.setBounds (l.link);
    makerLabel.setBounds (l.maker);
    footerBounds = l.footer;
    exportButton.setBounds (l.exportButton);
}

void showAbout (juce::Component* parent, const juce::AudioProcessor* processor)
{
    if (parent == nullptr)
        return;

    auto panel = std::make_unique<AboutPanel> (buildInfo(), processor);
    // Taken before the move below empties panel; onClose can be set only once the overlay exists.
    auto* raw = panel.get();

    DialogOverlayOptions options;
    options.dimAlpha = 0.65f;
    options.closeOnOutsideClick = true;

    // Both callbacks hold safe pointers, which turn null when their component is deleted, so a
    // late click or close does nothing. An outside click goes through the panel's onClose rather
    // than straight to the overlay, which keeps a single way of closing.
    juce::Component::SafePointer<AboutPanel> safePanel (raw);
    auto* overlay = DialogOverlay::launch (parent, std::move (panel), options, {}, [safePanel]
    {
        if (safePanel != nullptr && safePanel->onClose != nullptr)
            safePanel->onClose();
    });

    juce::Component::SafePointer<DialogOverlay> safeOverlay (overlay);
    raw->onClose = [safeOverlay]
    {
        if (safeOverlay != nullptr)
            safeOverlay->exitModalState (0);
    };
}

} // namespace norvek

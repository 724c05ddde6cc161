/*
 * Builds real about panels and checks them from outside, through their child components, key
 * handling and painted pixels. The fixture supplies the look and feel and a stub processor, and
 * each test makes its own panel from a build record. Expected sizes and positions are written out
 * as numbers instead of being taken from the layout code, so a change of the layout has to be
 * repeated here.
 */
#include "AboutPanel.h"
#include "FindTestId.h"
#include "LookAndFeel.h"
#include "AboutFixture.h"
#include "StubProcessor.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

using abouttest::buildInfoFor;
using R = juce::Rectangle<int>;

class AboutPanelTest : public ::testing::Test
{
protected:
    AboutPanelTest() { look.apply(); }

    // The panel gets plain pointers to the fixture's look and processor. It must therefore die
    // before them, which it does as a local of the test body. A null processor stands for a panel
    // opened without one.
    std::unique_ptr<AboutPanel> make (const BuildInfo& info, bool withProcessor)
    {
        auto panel = std::make_unique<AboutPanel> (info, withProcessor ? &processor : nullptr);
        panel->setLookAndFeel (&look);
        return panel;
    }

    static juce::Component* byId (juce::Component& root, juce::StringRef id) { return test::findTestId (root, id); }

    // Searches direct children only and needs the exact text, so a label with any other wording
    // gives nullptr. Visibility is not looked at; callers check it themselves.
    static juce::Label* label (juce::Component& panel, const juce::String& text)
    {
        for (auto* child : panel.getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child); l != nullptr && l->getText() == text)
                return l;
        return nullptr;
    }

    // Declared first, so JUCE is running before the look and the processor are built and shuts
    // down only after both are destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    LookAndFeel look { 1.0f };
    test::StubProcessor processor;
};

TEST_F (AboutPanelTest, SizeCommitLineAndExportButtonFollowTheBuildAndTheProcessor)
{
    struct Case
    {
        const char* type;
        const char* hash;
        bool dirty;
        bool withProcessor;
        int height;
        bool commit;
    };
    // The Release case is dirty and has a known hash, yet stays at 245: the build type alone hides
    // the commit line. The processor varies separately, as it decides on the button but not on the
    // height.
    for (const auto& c : { Case { "Debug", "1a2b3c4", true, true, 260, true },
                           Case { "Debug", "1a2b3c4", false, false, 260, true },
                           Case { "Release", "1a2b3c4", true, true, 245, false },
                           Case { "Debug", "unknown", false, true, 245, false },
                           Case { "Debug", "", false, false, 245, false } })
    {
        const auto what = juce::String (c.type) + " " + c.hash + (c.withProcessor ? " with" : " without") + " processor";
        auto panel = make (buildInfoFor (c.type, c.hash, c.dirty), c.withProcessor);
        EXPECT_EQ (panel->getWidth(), 380) << what;
        EXPECT_EQ (panel->getHeight(), c.height) << what;
        EXPECT_EQ (panel->showsCommit(), c.commit) << what;
        EXPECT_EQ (e2e::testId (*panel), "dialog");
        EXPECT_NE (byId (*panel, "dialog.done"), nullptr) << what;

        auto* exportButton = dynamic_cast<juce::TextButton*> (byId (*panel, "about.export"));
        EXPECT_EQ (exportButton != nullptr, c.withProcessor) << what;
        if (exportButton != nullptr)
        {
            EXPECT_EQ (exportButton->getParentComponent(), panel.get());
            EXPECT_EQ (exportButton->getButtonText(), "Export machine info");
            EXPECT_EQ (exportButton->getTooltip(), "Save a debug report (host, OS, CPU, plugin build) to a file");
            // The button sits 15 lower when the commit line is shown, as much as the panel grows
            // from 245 to 260.
            EXPECT_EQ (exportButton->getBounds(), c.commit ? R (115, 216, 150, 22) : R (115, 201, 150, 22)) << what;
        }

        const auto commitText = juce::String::fromUTF8 ("commit 1a2b3c4* \xc2\xb7 built 2026-11-08 07:35:00");
        // A clean build shows the same line without the asterisk, so one expected string serves
        // both.
        auto* commitLabel = label (*panel, c.dirty ? commitText : commitText.replace ("*", ""));
        // A commit label that is absent and one that is there but hidden both count as not shown.
        EXPECT_EQ (commitLabel != nullptr && commitLabel->isVisible(), c.commit) << what;
    }
}

TEST_F (AboutPanelTest, LabelsSayWhatTheBuildIsWhereTheLayoutPutsThem)
{
    auto panel = make (buildInfoFor ("Debug", "1a2b3c4", false), true);

    struct Case
    {
        juce::String text;
        R bounds;
    };
    for (const auto& c : { Case { "VX-750 Tuner", { 34, 60, 312, 28 } },
                           Case { "Version 1.0.0 (373)", { 34, 92, 312, 18 } },
                           Case { juce::String::fromUTF8 ("commit 1a2b3c4 \xc2\xb7 built 2026-11-08 07:35:00"), { 34, 110, 312, 15 } },
                           Case { juce::String::fromUTF8 ("\xc2\xa9 2026 Norvek"), { 34, 169, 312, 15 } } })
    {
        auto* l = label (*panel, c.text);
        ASSERT_NE (l, nullptr) << c.text;
        EXPECT_EQ (l->getBounds(), c.bounds) << c.text;
        EXPECT_EQ (l->getJustificationType(), juce::Justification (juce::Justification::centred));
        // Both start as true, so the check below passes only if the label really reports false for
        // itself and for its children.
        bool self = true, children = true;
        l->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << c.text;
        EXPECT_TRUE ((bool) l->getProperties()["lcOwnFont"]) << c.text;
    }

    EXPECT_FLOAT_EQ (label (*panel, "VX-750 Tuner")->getFont().getHeight(), 22.0f);
    EXPECT_FLOAT_EQ (label (*panel, "Version 1.0.0 (373)")->getFont().getHeight(), 13.0f);

    juce::HyperlinkButton* link = nullptr;
    for (auto* child : panel->getChildren())
        if (auto* h = dynamic_cast<juce::HyperlinkButton*> (child))
            link = h;
    ASSERT_NE (link, nullptr);
    EXPECT_TRUE (link->isVisible());
    EXPECT_EQ (link->getButtonText(), "www.norvek.com");
    EXPECT_EQ (link->getURL().toString (false), "https://www.norvek.com");
    EXPECT_EQ (link->getBounds(), R (34, 147, 312, 18));
}

TEST_F (AboutPanelTest, AnEmptyWebAddressHidesTheLink)
{
    // The Release record has no commit line either, hence the height of 245 at the end: hiding the
    // link does not shrink the panel.
    auto info = buildInfoFor ("Release", "1a2b3c4", false);
    info.website = "";
    auto panel = make (info, false);
    for (auto* child : panel->getChildren())
    {
        if (dynamic_cast<juce::HyperlinkButton*> (child) != nullptr)
        {
            EXPECT_FALSE (child->isVisible());
        }
    }
    EXPECT_EQ (panel->getHeight(), 245);
}

TEST_F (AboutPanelTest, EscapeClosesOtherKeysAreLeftAlone)
{
    auto panel = make (buildInfoFor ("Release", "1a2b3c4", false), true);
    // Escape counts as handled even while onClose is empty, and calling it then must not throw.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))); // nothing to run yet

    int closes = 0;
    panel->onClose = [&] { ++closes; };
    // False hands the key back to JUCE, which can offer it to a parent component.
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress ('a')));
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);

    // The close glyph never takes the keyboard focus from the panel.
    auto* close = dynamic_cast<juce::Button*> (byId (*panel, "dialog.done"));
    ASSERT_NE (close, nullptr);
    EXPECT_FALSE (close->getWantsKeyboardFocus());
    EXPECT_TRUE (panel->getWantsKeyboardFocus());
}

TEST_F (AboutPanelTest, ThemeChangesRecolourTheLogoAndTheTexts)
{
    auto panel = make (buildInfoFor ("Release", "1a2b3c4", false), false);
    ASSERT_TRUE (panel->hasLogo());

    // The logo row, painted alone: its ink is the text colour at 0.55 over the card.
    auto logoInk = [&]
    {
        // The area is in panel coordinates and matches the layout's logo row. At scale 1 it gives
        // 312 x 22 = 6864 pixels, counted below by exact colour.
        const auto image = panel->createComponentSnapshot ({ 34, 26, 312, 22 }, true, 1.0f);
        std::map<juce::uint32, int> counts;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ++counts[image.getPixelAt (x, y).getARGB()];
        return counts;
    };

    // Read once, before the loop: only the label text colour changes there, so the ground under
    // the logo stays the same.
    const auto fill = panel->findColour (juce::ResizableWindow::backgroundColourId);
    // One light and one dark text colour, so a logo that kept its first ink would fail in the
    // second round.
    for (auto text : { juce::Colour (0xffdedbcf), juce::Colour (0xff202020) })
    {
        look.setColour (juce::Label::textColourId, text);
        // Setting a colour on the look tells no component about it. This call does, and gives the
        // panel its chance to recolour the logo.
        panel->sendLookAndFeelChange();

        // Each channel lies 55 % of the way from the card's fill to the text colour: from 40 to
        // 240 that would be 150. The tolerance of 2 below absorbs rounding in the blend.
        const auto expected = fill.interpolatedWith (text, 0.55f);
        const auto ink = logoInk();
        int close = 0;
        for (const auto& [argb, n] : ink)
            if (std::abs ((int) juce::Colour (argb).getRed() - (int) expected.getRed()) <= 2
                && std::abs ((int) juce::Colour (argb).getGreen() - (int) expected.getGreen()) <= 2
                && std::abs ((int) juce::Colour (argb).getBlue() - (int) expected.getBlue()) <= 2)
                close += n;
        // Edge pixels blend further towards the fill and mostly miss the tolerance, so the bound
        // asks for 400 solidly inked ones, well below the row's 6864.
        EXPECT_GT (close, 400) << text.toDisplayString (true).toStdString();
        EXPECT_EQ (label (*panel, "VX-750 Tuner")->findColour (juce::Label::textColourId), text);
    }
}

} // namespace
} // namespace norvek

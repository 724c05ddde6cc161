// The tuner's settings card opened from the editor's cog menu in a real
// window: centred over the dimmed editor, closed by Escape and the dim, rows
// writing config.xml, "Make default" and "Reset Defaults" sizing the window,
// pictures, and the editor closed with the card and its menu open.

#include "EditorWindowFixture.h"
#include "SettingsCard.h"
#include "StandaloneBridge.h"

#include <gtest/gtest.h>

namespace
{

using namespace norvek::uitest;
using EditorSettingsWindowTest = norvek::editortest::EditorWindowFixture;
using norvek::editortest::configValue;

norvek::SettingsCard* asCard (juce::Component* c) { return dynamic_cast<norvek::SettingsCard*> (c); }

TEST_F (EditorSettingsWindowTest, SettingsCardOpensCentredOverTheDimmedEditorAndClosingRestoresIt)
{
    const auto before = snapshot (window->window());
    const juce::Point<int> probe { 30, editor->getHeight() / 2 };

    for (const auto* how : { "escape", "dim" })
    {
        juce::Component::SafePointer<norvek::SettingsCard> card (asCard (openSettingsCard()));
        ASSERT_NE (card, nullptr) << how;
        // Centred on the editor (the dialog layer's own scale may round by a pixel).
        EXPECT_NEAR (boundsIn (*card, window->window()).getCentre().x, editor->getWidth() / 2, 1) << how;
        EXPECT_NEAR (boundsIn (*card, window->window()).getCentre().y, editor->getHeight() / 2, 1) << how;

        // The tick keeps repainting the face: look only where nothing moves.
        const auto dimmed = snapshot (window->window());
        EXPECT_TRUE (dimmedFrom (dimmed.getPixelAt (probe.x, probe.y), before.getPixelAt (probe.x, probe.y))) << how;

        if (juce::String (how) == "escape")
            EXPECT_TRUE (pressKey (*card, juce::KeyPress (juce::KeyPress::escapeKey)));
        else
            click (window->window(), juce::Point<int> { 8, 8 });

        EXPECT_TRUE (pumpUntil ([&] { return card == nullptr; })) << how;
        pump (50);
        const auto after = snapshot (window->window());
        EXPECT_TRUE (coloursClose (after.getPixelAt (probe.x, probe.y), before.getPixelAt (probe.x, probe.y), 1)) << how;
        EXPECT_EQ (findByTestId (*editor, "dialog"), nullptr);
    }
}

TEST_F (EditorSettingsWindowTest, ToggleRowsFlipTheirKeysInConfigXml)
{
    auto* card = asCard (openSettingsCard());
    ASSERT_NE (card, nullptr);

    struct Case
    {
        const char* id;
        const char* key;
    };
    // In a host the card has "Mute On Open" too.
    for (const auto& c : { Case { "settings.blink-when-in-tune", "inTuneBlink" },
                           Case { "settings.remember-settings", "rememberSettings" },
                           Case { "settings.mute-on-open", "muteWhileOpen" } })
    {
        auto* row = findByTestId (*card, c.id);
        ASSERT_NE (row, nullptr) << c.id;
        const auto was = configValue (c.key);
        click (*row);
        EXPECT_TRUE (pumpUntil ([&] { return configValue (c.key) != was && configValue (c.key) != "<no file>"; })) << c.id;
        const auto now = configValue (c.key);
        click (*row);
        EXPECT_TRUE (pumpUntil ([&] { return configValue (c.key) != now; })) << c.id;
    }
}

TEST_F (EditorSettingsWindowTest, MakeDefaultAfterAResizeStoresTheWidthAndResetDefaultsRestoresTheWindow)
{
    window->window().setSize (1500, editor->getLayout().heightFor (1500));
    pump (30);
    ASSERT_EQ (editor->getWidth(), 1500);

    auto* card = asCard (openSettingsCard());
    ASSERT_NE (card, nullptr);
    auto* link = findByTestId (*card, "settings.window-size.makeDefault");
    ASSERT_NE (link, nullptr);
    click (*link);
    EXPECT_TRUE (pumpUntil ([] { return configValue ("windowWidth") == "1500"; }));

    click (*findByTestId (*card, "settings.blink-when-in-tune"));
    EXPECT_TRUE (pumpUntil ([] { return configValue ("inTuneBlink") == "0"; }));

    auto* reset = findByTestId (*card, "settings.reset-defaults");
    ASSERT_NE (reset, nullptr);
    click (*reset);
    EXPECT_TRUE (pumpUntil ([this] { return editor->getWidth() == 1215; }));
    EXPECT_TRUE (findByTestId (*editor, "dialog") != nullptr); // "Reset Defaults" leaves the card open
    EXPECT_EQ (editor->getBounds().getHeight(), 392);
    EXPECT_EQ (configValue ("windowWidth"), "0");
    EXPECT_EQ (configValue ("inTuneBlink"), "1");
    EXPECT_TRUE (processor->tunerState.inTuneBlink.get());
    EXPECT_EQ (processor->tunerState.windowSize.windowWidth.get(), 0);
}

TEST_F (EditorSettingsWindowTest, InTheStandaloneApplicationTheCardOpensTheAudioSettingsAfterClosing)
{
    // The application provides its audio settings card; a stand-in records
    // where it would open.
    juce::AudioDeviceManager devices;
    const juce::ScopedValueSetter<juce::AudioDeviceManager*> standalone (norvek::StandaloneBridge::get().deviceManager, &devices);
    std::vector<juce::Component*> openedOver;
    norvek::audioSettingsOpener() = [&] (juce::Component* parent)
    {
        openedOver.push_back (parent);
        return true;
    };

    juce::Component::SafePointer<norvek::SettingsCard> card (asCard (openSettingsCard()));
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (findByTestId (*card, "settings.mute-on-open"), nullptr); // a host's row only
    auto* audio = findByTestId (*card, "settings.audio-settings");
    ASSERT_NE (audio, nullptr);

    click (*audio);
    EXPECT_TRUE (pumpUntil ([&] { return card == nullptr && ! openedOver.empty(); }));
    ASSERT_EQ (openedOver.size(), 1u);
    EXPECT_EQ (openedOver[0], editor.get());
}

// Bounds, in the picture, of the pixels of `area` that differ from the fill.
juce::Rectangle<int> inkIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour fill)
{
    juce::Rectangle<int> ink;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! coloursClose (image.getPixelAt (x, y), fill, 12))
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}

// The pixel of `area` nearest in colour to `colour`, and how far it is (the
// largest channel difference).
int nearestColourDistance (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int best = 255;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            best = std::min (best, std::max ({ std::abs (c.getRed() - colour.getRed()),
                                               std::abs (c.getGreen() - colour.getGreen()),
                                               std::abs (c.getBlue() - colour.getBlue()) }));
        }
    return best;
}

// The settings card and the About panel as they sit over the face, written
// for a person to look at and read back: the card's title row holds its title
// centred in the text colour and the close glyph in the corner; the panel
// shows the product's name.
TEST_F (EditorSettingsWindowTest, Pictures)
{
    juce::Component::SafePointer<norvek::SettingsCard> card (asCard (openSettingsCard()));
    ASSERT_NE (card, nullptr);
    pump (50);

    const auto fill = card->findColour (juce::ResizableWindow::backgroundColourId);
    const auto text = card->findColour (juce::Label::textColourId);
    const auto& m = card->getMetrics();
    const auto cardWidth = (float) card->getWidth();
    const juce::Rectangle<float> titleRow { m.sidePadding, m.topPadding, cardWidth - 2.0f * m.sidePadding,
                                            m.titleHeight };
    const juce::Rectangle<float> closeGlyph { cardWidth - 34.0f, 10.0f, 24.0f, 24.0f };
    const auto titleWidth = card->font (22.0f, true).getStringWidthFloat ("Settings");

    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto picture = snapshot (window->window(), scale);
        savePng (picture, "editor-settings-x" + juce::String ((int) scale));

        auto inPicture = [&] (juce::Rectangle<float> inCard)
        { return (window->window().getLocalArea (card, inCard) * scale).getSmallestIntegerContainer(); };

        // The title: left of the close glyph, centred on the card, as wide as
        // the word, in the text colour.
        const auto row = inPicture (titleRow.withRight (closeGlyph.getX()));
        const auto title = inkIn (picture, row, fill);
        ASSERT_FALSE (title.isEmpty());
        const auto cardArea = inPicture (card->getLocalBounds().toFloat());
        const auto pixelsPerPoint = (float) cardArea.getWidth() / cardWidth;
        EXPECT_NEAR (title.getCentreX(), cardArea.getCentreX(), 2.0f * pixelsPerPoint);
        EXPECT_NEAR ((float) title.getWidth(), titleWidth * pixelsPerPoint, 0.15f * titleWidth * pixelsPerPoint);
        EXPECT_LE (nearestColourDistance (picture, title, text), 24);

        // The close glyph, a small cross in the middle of its corner square.
        const auto glyph = inPicture (closeGlyph);
        const auto cross = inkIn (picture, glyph, fill);
        ASSERT_FALSE (cross.isEmpty());
        EXPECT_NEAR (cross.getCentreX(), glyph.getCentreX(), 1.5f * pixelsPerPoint);
        EXPECT_NEAR (cross.getCentreY(), glyph.getCentreY(), 1.5f * pixelsPerPoint);
        EXPECT_LT (cross.getWidth(), glyph.getWidth() / 2);
    }

    card->onClose();
    ASSERT_TRUE (pumpUntil ([&] { return card == nullptr; }));

    auto* menu = openMenu ("cog");
    ASSERT_NE (menu, nullptr);
    choose (*menu, "About");
    ASSERT_TRUE (pumpUntil ([this] { return findByTestId (*editor, "dialog") != nullptr; }));
    pump (50);

    auto* panel = findByTestId (*editor, "dialog");
    ASSERT_NE (panel, nullptr);
    const auto names = findAll (*panel, [] (juce::Component& c)
                                {
                                    auto* label = dynamic_cast<juce::Label*> (&c);
                                    return label != nullptr && label->getText() == "VX-750 Tuner";
                                });
    ASSERT_EQ (names.size(), 1u);
    auto& name = *dynamic_cast<juce::Label*> (names[0]);

    for (float scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto picture = snapshot (window->window(), scale);
        savePng (picture, "editor-about-x" + juce::String ((int) scale));

        const auto area = (window->window().getLocalArea (&name, name.getLocalBounds()).toFloat() * scale)
                              .getSmallestIntegerContainer();
        const auto ink = inkIn (picture, area, panel->findColour (juce::ResizableWindow::backgroundColourId));
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GT (ink.getWidth(), area.getWidth() / 4);
        EXPECT_LE (nearestColourDistance (picture, ink, name.findColour (juce::Label::textColourId)), 24);
    }
}

TEST_F (EditorSettingsWindowTest, ClosingTheEditorWithACardAndAMenuOpen)
{
    auto* card = asCard (openSettingsCard());
    ASSERT_NE (card, nullptr);
    juce::Component::SafePointer<norvek::SettingsCard> safeCard (card);
    click (*findByTestId (*card, "settings.note-display"));
    ASSERT_TRUE (pumpUntil ([] { return ! menuWindows().empty(); }));

    close();
    EXPECT_EQ (safeCard, nullptr);
    EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));

    // The processor lives on, and a new editor opens as usual.
    open();
    EXPECT_NE (findByTestId (*editor, "cog"), nullptr);
}

} // namespace

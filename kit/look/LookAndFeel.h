#pragma once

#include "Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

namespace norvek
{

namespace detail
{
// The text-selection pair (highlight, highlighted text) of text editors: the
// accent with the first of text, menu, background, black and white that reads
// on it, else a weaker accent mix under the text. Any thread.
std::pair<Rgb, Rgb> selectionColours (Rgb menu, Rgb accent, Rgb text, Rgb background) noexcept;
} // namespace detail

// How a level bar is filled: one colour, or three zones.
struct MeterFill
{
    int zoned = 0;
    float warningFrom = 0.0f;
    float dangerFrom = 0.0f;
};

// The kit's single look-and-feel, built for one interface scale. Every kit
// component draws through it. Message thread only: apply() changes the
// process-wide default typeface, and the menu drawing keeps transient state.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    // Geometry of popup menus and tooltips, in unscaled design pixels
    // (factors and alphas are not scaled).
    struct MenuMetrics
    {
        float cornerRadius = 6.0f;
        float borderWidth = 1.0f;
        float itemHeightFactor = 1.45f;
        float paddingX = 8.0f;
        float itemInsetX = 2.0f;
        float itemInsetY = 1.0f;
        float highlightCorner = 4.0f;
        float arrowDepth = 5.0f;
        float arrowHeight = 8.0f;
        float arrowInset = 12.0f;
        float separatorInset = 8.0f;
        float tickColumn = 10.0f;
        float tickWidth = 6.0f;
        float strokeWidth = 1.5f;
        float glyphAlpha = 0.7f;
        float subMenuOverlap = 4.0f;
        float chevronWidth = 12.0f;
        float chevronHeight = 5.0f;
        float fadeExtent = 28.0f;
    };

    enum ColourIds
    {
        accentColourId = 0x2000001,
        meterColourId = 0x2000002,
        warningColourId = 0x2000003,
        clipColourId = 0x2000004,
        meterWarningColourId = 0x2000005,
        meterDangerColourId = 0x2000006,
        limeColourId = 0x2000007,
        blackColourId = 0x2000008,
        graticuleColourId = 0x2000009,
        reductionColourId = 0x200000a,
        deepBackgroundColourId = 0x200000b,
        menuOutlineColourId = 0x200000c,
        menuSeparatorColourId = 0x200000d,
        accentFillColourId = 0x200000e,
        dimTextFaintColourId = 0x200000f,
        backgroundVeilColourId = 0x2000010,
        menuOpenItemColourId = 0x2000011,
        activateColourId = 0x2000012,
        deactivateColourId = 0x2000013
    };

    // Draws a disabled component whole at 40 % opacity: a transparency layer
    // from construction to destruction.
    class ScopedDisabledDim
    {
    public:
        ScopedDisabledDim (juce::Graphics& g, const juce::Component& component);
        ~ScopedDisabledDim();

        ScopedDisabledDim (const ScopedDisabledDim&) = delete;
        ScopedDisabledDim& operator= (const ScopedDisabledDim&) = delete;

    private:
        juce::Graphics& graphics;
        bool dimmed;
    };

    // scale: the interface scale, raised to at least 0.01 (NaN too).
    explicit LookAndFeel (float scale);
    ~LookAndFeel() override;

    // Turns `theme` into JUCE's colour scheme, the JUCE colour ids and the
    // kit's own; makes the theme's typeface (else the kit sans) the default
    // sans-serif face of this look and of JUCE's default look.
    void apply();

    // The foreground when it has WCAG contrast >= 4.5 on the background (alpha
    // kept), else opaque black or white, whichever contrasts more (ties black).
    static juce::Colour readableOn (juce::Colour foreground, juce::Colour background);

    // The fill of a text button: its on or off colour, shifted when down or
    // highlighted (darker for light colours, brighter for dark ones).
    static juce::Colour buttonFill (const juce::Button& button, bool highlighted, bool down);

    // A colour shifted for a pressed or hovered state: darker for light
    // colours, brighter for dark ones. Any thread.
    static juce::Colour shiftedForState (juce::Colour c, float amount);

    // One line vertically centred in the area, baseline on the device pixel
    // grid; registered glyphs drawn from their outlines. No clipping or trimming.
    static void drawMenuText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font);

    // The tooltip text laid out as it is measured and drawn.
    juce::TextLayout tooltipLayout (const juce::String& text) const;

    // Buttons, combo boxes, labels, sliders and tooltips.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    // Popup menus.
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight, const juce::PopupMenu::Options&) override;
    int getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options&) override;
    // This JUCE draws every item through here: the sub-menu-open state is not
    // reported, so items draw as with it closed.
    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
    // Without a compositing window manager JUCE makes menu windows opaque;
    // the rounded panel needs its corners transparent.
    void preparePopupMenuWindow (juce::Component& window) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool down,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float position, float startAngle, float endAngle, juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    void drawResizableFrame (juce::Graphics&, int width, int height, const juce::BorderSize<int>&) override;

    // Meters and scope, for the kit's meter components.
    virtual void drawMeterClip (juce::Graphics&, juce::Rectangle<float> area, bool clipped);
    virtual void drawMeterTick (juce::Graphics&, juce::Rectangle<float> area, float proportion, bool vertical);
    virtual void drawMeterBar (juce::Graphics&, juce::Rectangle<float> area, float level, MeterFill fill, bool vertical);
    virtual void drawReductionBar (juce::Graphics&, juce::Rectangle<float> area, float amount, MeterFill fill, bool vertical);
    virtual void drawStereoScopeGraticule (juce::Graphics&, juce::Rectangle<float> area);

    // One item, aware of an open sub-menu (faint fill instead of the highlight).
    virtual void drawPopupMenuItemWithSubMenuState (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                                    bool isSubMenuOpen, const juce::PopupMenu::Item&,
                                                    const juce::PopupMenu::Options&);
    // How far a sub-menu overlaps its parent (this JUCE has no hook that asks).
    virtual int getPopupSubMenuOverlap();

    MenuMetrics menuMetrics;
    bool subMenuOpen = false;           // only inside drawPopupMenuItemWithSubMenuState
    std::optional<juce::Font> menuFont; // only while a combo box's menu is measured or drawn
    float scale;
    Theme theme;

private:
    const Palette& palette() const noexcept { return theme.lightMode == 0 ? theme.dark : theme.light; }
    void setMenuFontFor (const juce::PopupMenu::Options& options);

    JUCE_DECLARE_NON_COPYABLE (LookAndFeel)
};

} // namespace norvek

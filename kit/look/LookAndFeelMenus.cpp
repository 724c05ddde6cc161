// The kit look's popup menus: panel, items, separators, headers, scroll
// arrows and sizes. Lengths are design pixels times the look's scale.

#include "LookAndFeel.h"

#include "Text.h"

#include <cmath>

namespace norvek
{

namespace
{
// Gives insets and columns as whole numbers, which the integer row rectangles need. A length of 6
// at scale 1.25 is 7.5 and becomes 8, while at 0.75 it is 4.5 and becomes 4.
int roundScaled (float designLength, float scale)
{
    // JUCE's roundToInt: halves go to the even neighbour.
    return juce::roundToInt (designLength * scale);
}

juce::Colour opaque (juce::Colour c)
{
    // The cast selects the overload that takes 0 to 255; a plain int would be ambiguous between it
    // and the float overload, which takes 0 to 1.
    return c.withAlpha ((juce::uint8) 255);
}

// The popup-menu font of a combo box's list, for the length of one call.
class ScopedMenuFont
{
public:
    // The old font is saved in the initialiser list, before the body replaces it. The look is held
    // by reference and must outlive this object.
    ScopedMenuFont (LookAndFeel& lf, const juce::PopupMenu::Options& options)
        : look (lf), previous (lf.menuFont)
    {
        // The cast also yields null when there is no target component, so such a menu clears the
        // override and gets the theme font, like one opened from any other component.
        if (auto* box = dynamic_cast<juce::ComboBox*> (options.getTargetComponent()))
            look.menuFont = look.getComboBoxFont (*box);
        else
            look.menuFont.reset();
    }

    // Puts back the saved value rather than clearing it, so a scope opened inside another leaves
    // the outer one's font in force.
    ~ScopedMenuFont() { look.menuFont = previous; }

private:
    LookAndFeel& look;
    std::optional<juce::Font> previous;
};
} // namespace

// Measuring and drawing both take their font from here, so an override set by ScopedMenuFont
// reaches the sizes and the painted text alike.
juce::Font LookAndFeel::getPopupMenuFont()
{
    return menuFont ? *menuFont : theme.font (20.0f * scale);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto s = scale;
    const auto corner = menuMetrics.cornerRadius * s;
    const auto t = menuMetrics.borderWidth * s;
    const auto w = (float) width, h = (float) height;

    // The fill ignores any transparency in the colour, while the outline below keeps its own.
    g.setColour (opaque (findColour (juce::PopupMenu::backgroundColourId)));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
    g.setColour (findColour (menuOutlineColourId));
    // A stroke is centred on its path, so the path is inset by half the thickness to keep the
    // whole line inside the menu. With t = 2 and w = 200 it runs from 1 to 199 and paints from 0
    // to 200. The clamps keep a tiny menu from giving a negative size.
    g.drawRoundedRectangle (t / 2.0f, t / 2.0f, juce::jmax (w - t, 0.0f), juce::jmax (h - t, 0.0f), corner, t);
}

// Paints from back to front: fill, arrow, tick or icon, shortcut, label. Whether the item's
// sub-menu is open is not a parameter; it comes from subMenuOpen, which
// drawPopupMenuItemWithSubMenuState sets around the call.
void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                     bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour)
{
    const auto s = scale;
    const auto& m = menuMetrics;

    if (isSeparator)
    {
        const auto v = (float) roundScaled (m.separatorInset, s);
        const auto t = m.borderWidth * s;
        g.setColour (findColour (menuSeparatorColourId));
        g.fillRect (juce::Rectangle<float> ((float) area.getX() + v, (float) area.getY() + ((float) area.getHeight() - t) / 2.0f,
                                            juce::jmax ((float) area.getWidth() - 2.0f * v, 0.0f), t));
        return;
    }

    // The row inside the item area.
    const auto insetX = roundScaled (m.itemInsetX, s);
    const auto insetY = roundScaled (m.itemInsetY, s);
    // Clamped at zero, so an area smaller than its insets gives an empty row instead of a negative
    // size that would upset the widths derived below.
    const juce::Rectangle<int> r (area.getX() + insetX, area.getY() + insetY,
                                  juce::jmax (area.getWidth() - 2 * insetX, 0), juce::jmax (area.getHeight() - 2 * insetY, 0));
    const auto cy = (float) (r.getY() + r.getHeight() / 2);

    // Fill.
    bool highlightDrawn = false;
    // An open sub-menu takes precedence over the highlight: its parent row gets the open colour
    // and keeps the normal text colour, even with the mouse over it. An inactive row gets no fill.
    if (isActive && isHighlighted && ! subMenuOpen)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRoundedRectangle (r.toFloat(), m.highlightCorner * s);
        highlightDrawn = true;
    }
    else if (subMenuOpen && isActive)
    {
        g.setColour (findColour (menuOpenItemColourId));
        g.fillRoundedRectangle (r.toFloat(), m.highlightCorner * s);
    }

    // Ink.
    juce::Colour ink;
    // A colour set on the item is taken as it is, neither swapped on highlight nor dimmed when
    // inactive. Otherwise the highlighted text colour goes only with a highlight that was really
    // painted.
    if (textColour != nullptr)
        ink = *textColour;
    else if (highlightDrawn)
        ink = findColour (juce::PopupMenu::highlightedTextColourId);
    else
        ink = findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (isActive ? 1.0f : 0.4f);
    const auto glyphInk = ink.withMultipliedAlpha (m.glyphAlpha);

    // Sub-menu arrow.
    if (hasSubMenu)
    {
        const auto baseX = (float) r.getRight() - m.arrowInset * s;
        const auto h = m.arrowHeight * s;
        juce::Path arrow;
        arrow.addTriangle (baseX, cy - h / 2.0f, baseX, cy + h / 2.0f, baseX + m.arrowDepth * s, cy);
        g.setColour (glyphInk);
        g.fillPath (arrow);
    }

    // Columns: tick or icon, then the text.
    const auto p = roundScaled (m.paddingX, s);
    // avail is the width between the paddings and k the part of it kept for the tick column, so k
    // never exceeds avail and avail - k cannot go negative in a narrow row.
    const auto avail = juce::jmax (r.getWidth() - 2 * p, 0);
    const auto left = r.getX() + p;
    const auto k = juce::jmin (avail, roundScaled (m.tickColumn, s));
    // Midway between the outer left edge of the item area and the start of the label, not the
    // middle of the tick column alone. With the area at 0, an inset of 4, a padding of 8 and k =
    // 20, left is 12 and mx is 16.
    const auto mx = (float) (area.getX() + left + k) / 2.0f;

    // A tick takes the place of an icon, and an item with a sub-menu shows neither.
    if (isTicked && ! hasSubMenu)
    {
        // Tick.
        const auto w = m.tickWidth * s;
        const auto h = 0.75f * w;
        const auto x0 = mx - w / 2.0f;
        const auto y0 = cy - h / 2.0f;
        juce::Path tick;
        // Short stroke down, then long stroke up. For w = 12, h is 9 and the points are (0, 4.95),
        // (4.2, 9) and (12, 0) from the top left corner.
        tick.startNewSubPath (x0, y0 + 0.55f * h);
        tick.lineTo (x0 + 0.35f * w, y0 + h);
        tick.lineTo (x0 + w, y0);
        g.setColour (glyphInk);
        g.strokePath (tick, juce::PathStrokeType (m.strokeWidth * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else if (icon != nullptr && ! hasSubMenu)
    {
        // Icon at its own size, reduced to the row when larger, kept inside it.
        const auto own = icon->getDrawableBounds();
        const auto iw = juce::jmin (own.getWidth(), (float) r.getWidth());
        const auto ih = juce::jmin (own.getHeight(), (float) r.getHeight());
        // Centred on the tick position first, then pushed back inside the row, since a wide icon
        // centred there could stick out on the left.
        const auto place = juce::Rectangle<float> (iw, ih).withCentre ({ mx, cy }).constrainedWithin (r.toFloat());
        icon->drawWithin (g, place, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    // Shortcut flush right, at its full width up to the whole text area.
    auto rem = avail - k;
    // rem is the width still free for the label. With avail = 200, k = 20, p = 8 and a shortcut
    // 41.3 wide, sw is 42 and the label keeps 180 - 42 - 8 = 130.
    if (shortcutKeyText.isNotEmpty() && ! hasSubMenu)
    {
        const auto font = getPopupMenuFont();
        const auto sw = juce::jmin (rem, (int) std::ceil (text::stringBounds (font, shortcutKeyText).getWidth()));
        rem -= sw;
        // The gap is limited to what is left, so rem stays at zero or above even when the shortcut
        // fills the whole text area.
        const auto gap = juce::jmin (rem, p);
        g.setColour (glyphInk);
        drawMenuText (g, shortcutKeyText,
                      juce::Rectangle<int> (left + avail - sw, r.getY(), sw, r.getHeight()).toFloat(), font);
        rem -= gap;
    }

    // Label, middle-trimmed to what is left.
    const auto popupFont = getPopupMenuFont();
    // Trimming below must use the same font as drawing: the strong font may be wider, and a label
    // cut to the regular one could then overflow.
    const auto font = isTicked ? theme.strongFont (popupFont.getHeight()) : popupFont;
    g.setColour (ink);
    drawMenuText (g, text::middleTrim (text, font, (float) rem),
                  juce::Rectangle<int> (left + k, r.getY(), rem, r.getHeight()).toFloat(), font);
}

void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    const auto popupFont = getPopupMenuFont();
    // Headers follow the menu font, combo box override included, at 72% of its height and with
    // wider letter spacing.
    const auto font = theme.strongFont (0.72f * popupFont.getHeight()).withExtraKerningFactor (0.08f);
    const auto p = roundScaled (menuMetrics.paddingX, scale);
    const auto avail = juce::jmax (area.getWidth() - 2 * p, 0);
    const auto k = juce::jmin (avail, roundScaled (menuMetrics.tickColumn, scale));

    g.setColour (findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (0.55f));
    drawMenuText (g, sectionName.toUpperCase(),
                  juce::Rectangle<int> (area.getX() + p + k, area.getY(), avail - k, juce::jmax (area.getHeight(), 0)).toFloat(),
                  font);
}

// Works in the arrow strip's own coordinates, where the items lie below height for the upper arrow
// and above zero for the lower one. The panel therefore reaches past the strip by the fade extent
// on that side.
void LookAndFeel::drawPopupMenuUpDownArrow (juce::Graphics& g, int width, int height, bool up)
{
    const auto s = scale;
    const auto& m = menuMetrics;
    const auto w = (float) width, h = (float) height;
    const auto b = m.borderWidth * s;
    const auto e = m.fadeExtent * s;
    const auto background = opaque (findColour (juce::PopupMenu::backgroundColourId));

    // A panel solid over the arrow that fades out over the items.
    {
        const auto top = up ? 0.0f : -e;
        const auto bottom = up ? h + e : h;
        const juce::Rectangle<float> panel (b, top + b, juce::jmax (w - 2.0f * b, 0.0f), juce::jmax (bottom - top - 2.0f * b, 0.0f));
        // The panel sits one border width inside the menu, so its radius shrinks by the same
        // amount to stay concentric: 8 with a border of 1 gives 7.
        const auto corner = juce::jmax (m.cornerRadius * s - b, 0.0f);
        juce::Path path;
        path.addRoundedRectangle (panel.getX(), panel.getY(), panel.getWidth(), panel.getHeight(), corner, corner,
                                  up, up, ! up, ! up);
        // Solid at the strip's inner edge and clear one fade extent further on; the strip itself
        // lies before the first stop and stays solid.
        g.setGradientFill (juce::ColourGradient (background, 0.0f, up ? h : 0.0f,
                                                 background.withAlpha (0.0f), 0.0f, up ? h + e : -e, false));
        g.fillPath (path);
    }

    // Only the menu's outer outline around the arrow.
    {
        // The rectangle runs past the strip by radius plus border, which puts its far edge and far
        // corners beyond the clip. Only the straight sides and the outer corners are painted.
        const auto o = (m.cornerRadius + m.borderWidth) * s;
        const auto top = up ? 0.0f : -o;
        const auto bottom = up ? h + o : h;
        // Limits the clip to this block, so the chevron is drawn with the caller's clip again.
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, 0, width, height);
        g.setColour (findColour (menuOutlineColourId));
        g.drawRoundedRectangle (b / 2.0f, top + b / 2.0f, juce::jmax (w - b, 0.0f), juce::jmax (bottom - top - b, 0.0f),
                                m.cornerRadius * s, b);
    }

    // The chevron.
    const auto areaTop = up ? b : 0.0f;
    const auto areaHeight = juce::jmax (h - b, 0.0f);
    const auto cx = w / 2.0f;
    const auto cy = areaTop + areaHeight / 2.0f;
    const auto hw = m.chevronWidth * s / 2.0f;
    // The sign turns the chevron: a negative d puts the tip above the two ends, a positive one
    // below.
    const auto d = (up ? -1.0f : 1.0f) * m.chevronHeight * s / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - hw, cy - d);
    chevron.lineTo (cx, cy + d);
    chevron.lineTo (cx + hw, cy - d);
    g.setColour (findColour (juce::PopupMenu::textColourId).withMultipliedAlpha (m.glyphAlpha));
    g.strokePath (chevron, juce::PathStrokeType (m.strokeWidth * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int, int& idealWidth, int& idealHeight)
{
    const auto font = getPopupMenuFont();
    // Row heights follow the font, not the standard height passed in. With a font of 20 and a
    // factor of 1.5 a row is 30 high and a separator 15.
    const auto fh = font.getHeight() * menuMetrics.itemHeightFactor;

    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = juce::roundToInt (fh / 2.0f);
        return;
    }

    // Measured in both fonts, so a menu keeps its width when an item becomes ticked.
    const auto regular = std::ceil (text::stringBounds (font, text).getWidth());
    const auto strong = std::ceil (text::stringBounds (theme.strongFont (font.getHeight()), text).getWidth());
    idealHeight = juce::roundToInt (fh);
    idealWidth = (int) juce::jmax (regular, strong)
               + juce::roundToInt (3.0f * menuMetrics.paddingX * scale + menuMetrics.tickColumn * scale);
}

void LookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                        int& idealWidth, int& idealHeight, const juce::PopupMenu::Options& options)
{
    // The base class calls back into getIdealPopupMenuItemSize, which has no options parameter;
    // the scope carries the combo box font to it.
    const ScopedMenuFont font (*this, options);
    juce::LookAndFeel_V4::getIdealPopupMenuItemSizeWithOptions (text, isSeparator, standardMenuItemHeight,
                                                                idealWidth, idealHeight, options);
}

int LookAndFeel::getPopupMenuBorderSizeWithOptions (const juce::PopupMenu::Options& options)
{
    if (options.getParentComponent() != nullptr)
        return roundScaled (6.0f, scale);
    return juce::LookAndFeel_V4::getPopupMenuBorderSizeWithOptions (options);
}

void LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options)
{
    // This entry point carries no sub-menu state, so the item is drawn as closed.
    drawPopupMenuItemWithSubMenuState (g, area, isHighlighted, false, item, options);
}

void LookAndFeel::drawPopupMenuItemWithSubMenuState (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                     bool isSubMenuOpen, const juce::PopupMenu::Item& item,
                                                     const juce::PopupMenu::Options& options)
{
    // Falls back to false at the end of the call, so the state of one row cannot leak into the
    // next.
    const juce::ScopedValueSetter<bool> open (subMenuOpen, isSubMenuOpen, false);
    const ScopedMenuFont font (*this, options);
    juce::LookAndFeel_V4::drawPopupMenuItemWithOptions (g, area, isHighlighted, item, options);
}

int LookAndFeel::getPopupSubMenuOverlap()
{
    return roundScaled (menuMetrics.subMenuOverlap, scale);
}

void LookAndFeel::preparePopupMenuWindow (juce::Component& window)
{
    // With rounded corners the panel leaves the window's corners unpainted, and an opaque
    // component must paint all of its area.
    if (menuMetrics.cornerRadius * scale > 0.0f)
        window.setOpaque (false);
}

} // namespace norvek

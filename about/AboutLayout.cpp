/*
 * Places the About panel's parts by cutting one column from the top down, so each rectangle
 * depends on the cuts before it and their order is the order on screen.
 */
#include "AboutLayout.h"

#include <algorithm>

namespace norvek
{

int AboutLayout::height (bool withCommit) noexcept
{
    return withCommit ? 260 : 245;
}

AboutLayout AboutLayout::compute (int panelWidth, int panelHeight, bool withCommit, bool withExport) noexcept
{
    AboutLayout l;
    l.close = { panelWidth - 34, 10, 24, 24 };

    auto column = juce::Rectangle<int> (34, 0, std::max (panelWidth - 68, 0), std::max (panelHeight, 0));
    auto skip = [&column] (int h) { column.removeFromTop (h); };

    skip (26);
    l.logo = column.removeFromTop (22);
    skip (12);
    l.name = column.removeFromTop (28);
    skip (4);
    l.version = column.removeFromTop (18);
    if (withCommit)
        l.commit = column.removeFromTop (15);
    skip (22);
    l.link = column.removeFromTop (18);
    skip (4);
    l.maker = column.removeFromTop (15);
    skip (6);

    // The footer is wider than the column, so it only reads the column's top; the first skip
    // below, 14 high, then passes it.
    l.footer = { 16, column.getY(), panelWidth - 32, 14 };

    if (withExport)
    {
        skip (14);
        skip (12);
        l.exportButton = column.removeFromTop (22).withSizeKeepingCentre (150, 22);
    }
    return l;
}

} // namespace norvek

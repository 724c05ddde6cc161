#include "CanvasLayout.h"

#include <cmath>

namespace norvek
{

double CanvasLayout::aspect() const noexcept
{
    const auto h = canvasHeight();
    return h > 0 ? (double) canvasWidth() / (double) h : 1.0;
}

int CanvasLayout::widthAt (float k) const noexcept
{
    // Single precision on purpose: the small bias keeps 4960 / 4.0823045
    // from landing a hair below 1215.
    const auto points = (float) canvasWidth() / artPxPerPoint * k + 0.001f;
    return (int) std::floor (points);
}

int CanvasLayout::heightFor (int w) const noexcept
{
    const auto wc = canvasWidth();

    if (wc <= 0)
        return 0;

    return (int) std::ceil ((double) w * (double) canvasHeight() / (double) wc - 0.000001);
}

} // namespace norvek

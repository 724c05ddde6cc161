/*
 * Checks the notice about the audio input in two stages: the situation alone decides the text,
 * then the text and the number of open cards decide whether it shows. The table also fixes the
 * order of precedence: being in a host or having no inputs silences everything, then mute wins,
 * then a missing device, then a missing active input.
 */
#include "InputNotice.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

TEST (InputNotice, TextAndVisibility)
{
    struct Case
    {
        const char* what;
        // Rows with five values leave the sixth, starting, at its default. When true, it holds
        // back the missing-device text but not the mute text.
        detail::InputSituation situation;
        int openCards;
        // Expected even while a card hides the notice, since open cards affect visibility only.
        const char* text;
        bool visible;
    };

    //                                             standalone inputs muted open active starting
    const Case cases[] = {
        { "all well", { true, 2, false, true, true }, 0, "", false },
        { "muted", { true, 2, true, true, true }, 0, "Input muted", true },
        { "no device, or it went away", { true, 2, false, false, false }, 0, "No input device", true },
        { "no device, its last inputs still on record", { true, 2, false, false, true }, 0, "No input device", true },
        { "no active input", { true, 1, false, true, false }, 0, "No audio input selected", true },
        { "muted and no input: muted wins", { true, 2, true, true, false }, 0, "Input muted", true },
        { "muted and no device: muted wins", { true, 2, true, false, false }, 0, "Input muted", true },
        { "a processor without inputs never warns", { true, 0, true, false, false }, 0, "", false },
        { "inside a host: nothing", { false, 2, true, false, false }, 0, "", false },
        { "a card open hides it", { true, 2, false, true, false }, 1, "No audio input selected", false },
        { "two cards open", { true, 2, true, true, true }, 2, "Input muted", false },
        { "the device is yet to open at start-up", { true, 2, false, false, false, true }, 0, "", false },
        { "muted while the device is yet to open", { true, 2, true, false, false, true }, 0, "Input muted", true },
    };

    for (const auto& c : cases)
    {
        const auto text = detail::inputNotice (c.situation);
        EXPECT_EQ (text, c.text) << c.what;
        EXPECT_EQ (detail::inputNoticeVisible (text, c.openCards), c.visible) << c.what;
    }
}

} // namespace
} // namespace norvek

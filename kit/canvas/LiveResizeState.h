#pragma once

namespace norvek::detail
{

// The canvas editor's live-resize state machine. While the user drags the
// window size and the last resize's resampling was slow, the resize is
// "live": sprite sheets stretch what they have. A settle check every 30 ms
// ends the live phase when the mouse is released or the size has rested.
// Times are milliseconds on one monotonic clock and the mouse state is an
// input, so the rules run without a window or a clock. Message thread only.
struct LiveResizeState
{
    // Policy (nothing changes these in the product).
    int stretchMode = 0;       // what liveResizeMode() answers
    int trigger = 0;           // 0: live after a resample over 16 ms; 1: always while held; 2: never
    double settleDelayMs = 0;  // fixed settle delay; 0 = computed

    double resampleTotal = 0;  // reported during the current measurement
    double lastResampleMs = 0; // total of the last measured resize
    double extraDelayMs = 0;   // adaptive addition to the settle delay
    double lastResizeTime = 0; // latest resize while the mouse was held
    double lastEndTime = -1;   // when the latest live phase ended; -1 = reset
    bool mouseHeldAtEnd = false;
    bool measuring = true;
    bool live = false;

    static constexpr double kSlowResampleMs = 16.0;
    static constexpr double kResumeWindowMs = 300.0;
    static constexpr int kSettleTickMs = 30;

    // Adds one resampling's duration while a measurement runs.
    void noteResample (double ms) noexcept;

    // A paint of the canvas finished: the measurement is complete.
    void paintFinished() noexcept { measuring = false; }

    // A resize of the open, showing canvas. Returns true when the settle
    // check must run (start or keep its timer), false when it must stop.
    bool resized (double now, bool mouseHeld) noexcept;

    // How long the size must rest, with the mouse held, before the live
    // phase ends: 3 x the last resample plus the extra delay, within 150..600.
    double settleWaitMs() const noexcept;

    // One settle check. Returns true when the live phase ended now: the
    // caller stops the timer and repaints everything exactly.
    bool settleTick (double now, bool mouseHeld) noexcept;
};

} // namespace norvek::detail

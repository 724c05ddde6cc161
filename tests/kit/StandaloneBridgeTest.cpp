/*
 * Checks the defaults of the one shared StandaloneBridge and that its muteInput can follow a Value
 * held elsewhere. The instance outlives a single test, so a test that changes it must restore it.
 */
#include "StandaloneBridge.h"

#include <gtest/gtest.h>

namespace norvek
{
namespace
{

TEST (StandaloneBridgeTest, StartsEmptyAsInsideAHost)
{
    auto& bridge = StandaloneBridge::get();
    EXPECT_EQ (&bridge, &StandaloneBridge::get());
    EXPECT_EQ (bridge.deviceManager, nullptr);
    EXPECT_TRUE (bridge.muteInput.getValue().isVoid());
    EXPECT_EQ (bridge.inputChannels, 0);
    EXPECT_EQ (bridge.outputChannels, 0);
    EXPECT_FALSE (bridge.producesMidi);
    EXPECT_FALSE (bridge.acceptsMidi);
    EXPECT_FALSE (bridge.offerMuteInput);
    EXPECT_EQ (bridge.minimumBufferSize, 0);
    EXPECT_EQ (bridge.midiInputs.getValue().toString(), "all");
}

TEST (StandaloneBridgeTest, AValueReferredToFollowsTheHoldersValue)
{
    auto& bridge = StandaloneBridge::get();
    juce::Value holderMute (false);
    bridge.muteInput.referTo (holderMute);
    holderMute = true;
    EXPECT_TRUE ((bool) bridge.muteInput.getValue());
    // Points muteInput at a fresh void Value again, which the defaults test relies on if it runs
    // later.
    bridge.muteInput.referTo (juce::Value());
}

} // namespace
} // namespace norvek

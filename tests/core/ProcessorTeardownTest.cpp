// Hosts (JUCE's LV2 wrapper among them) construct and destroy the processor
// on a thread of their own while JUCE's message thread keeps running the
// config.xml poll, posted session completions and the "response" update.
// Destruction must stop them all first, from whatever thread it runs on.

#include "AppDataDir.h"
#include "PluginProcessor.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{

using namespace std::chrono_literals;

TEST (ProcessorTeardown, OffTheMessageThreadWhileItsCallbacksRun)
{
    const juce::ScopedJuceInitialiser_GUI juce; // this thread is the message thread
    const auto file = norvek::appDataDir::userProductDir ("VX-750 Tuner", {}).getChildFile ("config.xml");
    ASSERT_TRUE (file.isAChildOf (norvek::test::temporaryHome()));

    std::atomic<bool> hostDone { false };
    std::atomic<int> rounds { 0 };

    // Another instance changing config.xml all the time, so that every poll
    // reloads it and refreshes every field.
    std::thread otherInstance ([&]
                               {
                                   for (int i = 0; ! hostDone.load(); ++i)
                                   {
                                       file.replaceWithText (i % 2 == 0 ? "<APPCONFIG lastMode=\"1\" inTuneBlink=\"0\"/>"
                                                                        : "<APPCONFIG lastMode=\"0\" lastFlats=\"1\"/>");
                                       std::this_thread::sleep_for (1ms);
                                   }
                               });

    std::thread host ([&]
                      {
                          for (int i = 0; i < 150; ++i)
                          {
                              juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_LV2);
                              auto processor = std::make_unique<VX750Processor>();
                              juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);

                              {
                                  // The poll at 1 kHz instead of 4 Hz, so that it runs all the time.
                                  const juce::MessageManagerLock lock;
                                  processor->tunerState.setAppConfigFile (file, 1000);
                              }

                              // A state restore off the message thread posts its completion.
                              juce::MemoryBlock session;
                              processor->getStateInformation (session);
                              processor->setStateInformation (session.getData(), (int) session.getSize());

                              // The end of a "response" gesture triggers the update that writes config.xml.
                              auto* response = processor->apvts.getParameter ("response");
                              response->beginChangeGesture();
                              response->setValueNotifyingHost ((float) (i % 10) / 10.0f);
                              response->endChangeGesture();

                              std::this_thread::sleep_for (std::chrono::milliseconds (i % 4));
                              processor.reset();
                              rounds.fetch_add (1);
                          }
                          hostDone.store (true);
                      });

    const bool finished = norvek::test::runMessageLoopUntil ([&] { return hostDone.load(); }, 120000);
    host.join();
    otherInstance.join();
    norvek::test::runPostedMessages(); // completions posted by the last ones are dropped

    EXPECT_TRUE (finished);
    EXPECT_EQ (rounds.load(), 150);
}

} // namespace

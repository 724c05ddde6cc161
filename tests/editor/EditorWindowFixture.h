#pragma once

// The tuner editor in a real window on the interface bench, with the
// processor behind it writing config.xml under the tests' temporary HOME,
// and the helpers that open its menus and cards as a user would.

#include "AudioSettingsHook.h"
#include "PluginEditor.h"
#include "StandaloneBridge.h"
#include "TemporaryHome.h"
#include "UiBench.h"

#include <gtest/gtest.h>

#include <memory>

namespace norvek::editortest
{

using namespace norvek::uitest;

inline juce::File configFile()
{
    return norvek::test::temporaryHome().getChildFile (".config/Norvek/VX-750 Tuner/config.xml");
}

inline juce::String configValue (const char* key)
{
    const auto xml = juce::XmlDocument::parse (configFile());
    return xml == nullptr ? juce::String ("<no file>") : xml->getStringAttribute (key, "<absent>");
}

class EditorWindowFixture : public ::testing::Test
{
protected:
    EditorWindowFixture()
    {
        configFile().deleteFile();
        processor = std::make_unique<VX750Processor>();
        processor->prepareToPlay (48000.0, 480);
        open();
        moveMouseAway();
        pump (50);
    }

    ~EditorWindowFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (20);
        window.reset();
        editor.reset();
        pumpPending();
        processor->releaseResources();
        processor.reset();
        norvek::StandaloneBridge::get().deviceManager = nullptr;
        norvek::audioSettingsOpener() = {};
    }

    void open()
    {
        editor.reset (dynamic_cast<VX750Editor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        pump (30);
    }

    void close()
    {
        window.reset();
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        pumpPending();
    }

    // Clicks a button of the face and returns the menu it opened.
    juce::Component* openMenu (const char* buttonId)
    {
        auto* button = findByTestId (*editor, buttonId);
        if (button == nullptr)
            return nullptr;
        click (*button);
        if (! pumpUntil ([] { return ! menuWindows().empty(); }))
            return nullptr;
        pump (300); // JUCE ignores a release right after the menu opens
        return menuWindows().front();
    }

    void choose (juce::Component& menu, const char* text)
    {
        auto* item = menuItem (menu, text);
        ASSERT_NE (item, nullptr) << text;
        moveMouse (*item);
        pump (50);
        click (*item);
        EXPECT_TRUE (pumpUntil ([] { return menuWindows().empty(); }));
        pumpPending();
    }

    // The card that "Settings..." opened, or null.
    juce::Component* openSettingsCard()
    {
        auto* menu = openMenu ("cog");
        if (menu == nullptr)
            return nullptr;
        choose (*menu, "Settings...");
        pumpUntil ([this] { return findByTestId (*editor, "dialog") != nullptr; });
        pump (30);
        return findByTestId (*editor, "dialog");
    }

    // Each channel of a pixel of `before` times 0.35, as the dim shows it.
    static bool dimmedFrom (juce::Colour shown, juce::Colour before)
    {
        return coloursClose (shown, uitest::dimmed (before, 0.35f), 3);
    }

    std::unique_ptr<VX750Processor> processor;
    std::unique_ptr<VX750Editor> editor;
    std::unique_ptr<TestWindow> window;
};

} // namespace norvek::editortest

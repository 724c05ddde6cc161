/*
 * Checks the source menu and the cog menu by building each one into a juce::PopupMenu and reading
 * back what a user would see, without showing it. Building also fills a registry that ties item
 * ids to values or actions, and dispatch looks an id up there, so a test has to build a menu
 * before it can dispatch a choice. One test compares the listed items alone; the others replay the
 * registry's ids and watch which callback runs.
 */
#include "TunerMenus.h"

#include <gtest/gtest.h>

namespace norvek::tuner::menus
{
namespace
{

// The defaults describe a plain item, so an expected entry names just what differs: { "External
// SC", false, false } is a greyed item, { "", false, true, true } a separator.
struct Entry
{
    juce::String text;
    bool ticked = false;
    bool enabled = true;
    bool separator = false;

    bool operator== (const Entry& o) const
    {
        return text == o.text && ticked == o.ticked && enabled == o.enabled && separator == o.separator;
    }
};

// GoogleTest finds this through Entry's namespace, so the two must stay together; a failed
// comparison then prints "External SC greyed" instead of raw bytes.
void PrintTo (const Entry& e, std::ostream* os)
{
    *os << (e.separator ? "----" : e.text.toStdString()) << (e.ticked ? " ticked" : "") << (e.enabled ? "" : " greyed");
}

// Menus are built from JUCE's popup menus, which need the GUI side running.
class TunerMenus : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juce;
};

// Fills the caller's registry as a side effect. The popup stays in a local because the iterator
// walks it by reference, and submenus are not entered.
template <typename T>
std::vector<Entry> entries (const Menu<T>& menu, typename Menu<T>::Registry& registry)
{
    std::vector<Entry> out;
    const auto popup = menu.build (registry);
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        const auto& item = it.getItem();
        out.push_back ({ item.text, item.isTicked, item.isEnabled, item.isSeparator });
    }
    return out;
}

TEST_F (TunerMenus, SourceMenuTicksTheSourceAndGreysTheSideChainInTheStandaloneApplication)
{
    struct Case
    {
        const char* what;
        Source current;
        bool standalone;
        std::vector<Entry> expected;
    };
    for (const auto& c : { Case { "host, internal", Source::internal, false, { { "Internal", true, true }, { "External SC", false, true } } },
                           Case { "host, side-chain", Source::external, false, { { "Internal", false, true }, { "External SC", true, true } } },
                           Case { "standalone", Source::internal, true, { { "Internal", true, true }, { "External SC", false, false } } } })
    {
        const auto menu = sourceMenu (c.current, c.standalone);
        Menu<Source>::Registry registry;
        EXPECT_EQ (entries (menu, registry), c.expected) << c.what;
    }
}

TEST_F (TunerMenus, SourceMenuHandsTheChosenSourceOn)
{
    const auto menu = sourceMenu (Source::internal, false);
    Menu<Source>::Registry registry;
    menu.build (registry);

    std::vector<Source> chosen;
    // Chosen values arrive in the order the registry is iterated, which the expected list takes to
    // be menu order.
    for (const auto& [id, value] : registry.values)
        Menu<Source>::dispatch (registry, id, [&] (const Source& s) { chosen.push_back (s); });
    EXPECT_EQ (chosen, (std::vector<Source> { Source::internal, Source::external }));
}

TEST_F (TunerMenus, CogMenuOffersSettingsAndAboutAsActions)
{
    int settings = 0, about = 0;
    const auto menu = cogMenu ([&] { ++settings; }, [&] { ++about; });
    Menu<int>::Registry registry;
    EXPECT_EQ (entries (menu, registry),
               (std::vector<Entry> { { "Settings...", false, true }, { "", false, true, true }, { "About", false, true } }));

    // Three entries are listed but two actions registered: the separator takes no id here.
    ASSERT_EQ (registry.actions.size(), 2u);
    EXPECT_TRUE (registry.values.empty());
    int values = 0;
    Menu<int>::dispatch (registry, registry.actions.begin()->first, [&] (const int&) { ++values; });
    EXPECT_EQ (settings, 1);
    EXPECT_EQ (about, 0);
    Menu<int>::dispatch (registry, std::next (registry.actions.begin())->first, [&] (const int&) { ++values; });
    EXPECT_EQ (about, 1);
    EXPECT_EQ (values, 0);
}

} // namespace
} // namespace norvek::tuner::menus

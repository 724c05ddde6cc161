/*
 * Builds two small menus: one offers two sources, the other runs one of two callbacks handed over
 * by the caller.
 */
#include "TunerMenus.h"

namespace norvek::tuner::menus
{

Menu<Source> sourceMenu (Source current, bool standalone)
{
    const bool external = current == Source::external;
    Menu<Source> menu;
    menu.item ("Internal", Source::internal, ! external, true);
    // The tick and the enabled state are independent: a standalone run with the external source
    // current shows this item ticked but greyed out.
    menu.item ("External SC", Source::external, external, ! standalone);
    return menu;
}

Menu<int> cogMenu (std::function<void()> openSettings, std::function<void()> openAbout)
{
    Menu<int> menu;
    menu.action ("Settings...", std::move (openSettings), true, false, {});
    menu.separator();
    menu.action ("About", std::move (openAbout), true, false, {});
    return menu;
}

} // namespace norvek::tuner::menus

template class norvek::Menu<norvek::tuner::Source>;

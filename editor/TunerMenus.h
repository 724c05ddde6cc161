#pragma once

#include "Menu.h"
#include "TunerState.h"

#include <functional>

// The tuner editor's two small menus, built afresh on each click. Message
// thread only.
namespace norvek::tuner::menus
{

// Where the tuner listens: "Internal" (the main input) and "External SC"
// (the side-chain), the current one ticked. A standalone application has no
// side-chain: there "External SC" is greyed out.
Menu<Source> sourceMenu (Source current, bool standalone);

// "Settings..." and, after a separator, "About": actions with no value.
Menu<int> cogMenu (std::function<void()> openSettings, std::function<void()> openAbout);

} // namespace norvek::tuner::menus

// The menu of sources is compiled once, with the tuner's menus.
extern template class norvek::Menu<norvek::tuner::Source>;

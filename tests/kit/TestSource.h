#pragma once

namespace norvek::test
{

// A value type of the kit tests' own for their menus: the kit knows no
// product's types.
enum class Source : int
{
    internal = 0,
    external = 1
};

} // namespace norvek::test

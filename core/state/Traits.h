#pragma once

#include <cstdint>

namespace norvek
{

// Where a field's value lives, and so where it is persisted.
enum class FieldScope : std::int32_t
{
    appConfig = 0, // shared preferences, written to config.xml on every change
    session = 1,   // the plug-in session; any value not listed here counts as this
    transient = 2  // memory only
};

// What a field holds; recorded with every registered field.
enum class FieldType : std::int32_t
{
    boolean = 0,
    integer = 1,
    floating = 2
};

// The declared traits of a field or parameter. All members zero means an
// app-config value with no flags.
struct Traits
{
    FieldScope scope = FieldScope::appConfig;
    bool perSlot = false;        // session value held in the active slot's tree
    bool factoryReset = false;   // member of the attach-time factory reset
    bool undoable = false;       // recorded only
    bool realtimeMirror = false; // keeps an atomic copy for real-time readers
    bool pinned = false;         // written with its default into sessions that lack it
};

} // namespace norvek

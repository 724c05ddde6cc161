#pragma once

#include <juce_core/juce_core.h>

// Per-user product folders and the merge of folders left under older forms of
// the maker's name.
//
// On Linux the per-user "Application Support" folder is $HOME/.config: the
// product folder is ~/.config/Norvek/<product>, and legacy maker folders are
// looked for in ~/.config only; the home folder itself is never searched,
// moved from or deleted from.
//
// The merge never loses a file: an entry moves only when the product folder
// has none of that name (checked by the move itself, so nothing that appears
// meanwhile is replaced), symbolic links are neither followed nor moved, and a
// folder is removed only when it is empty or holds nothing but ".DS_Store".
namespace norvek::appDataDir
{

// $HOME/.config, built from $HOME; an empty File when the home folder is unknown.
juce::File userAppSupport();

// A name that names exactly one folder: not empty, not "." or "..", and
// without a path separator. Folder names from callers must pass this.
bool isSafeFolderName (const juce::String& name);

// appSupport / "Norvek" / the product name made legal as a file name; an empty
// File when the product name is not a safe folder name.
juce::File productDir (const juce::File& appSupport, const juce::String& productName);

// The legacy maker folder names, in the order they are tried: the extra name
// (when it is a safe folder name), then "Norvek", "Norvek Digital", "norvek",
// "norvek digital", each name once.
juce::StringArray legacyVendors (const juce::String& extraName);

// The candidate legacy product folders: appSupport / maker / product for each
// legacy maker name, the product folder itself left out. Nothing is searched
// when appSupport is the home folder or one of its parents.
juce::Array<juce::File> legacyDirs (const juce::File& appSupport, const juce::String& productName,
                                    const juce::String& extraName);

// Moves the entries of `from` into `to` (created when missing), merging
// folders present on both sides; an entry whose name `to` already has stays.
// Emptied folders under `from` and `from` itself are removed. Returns the
// number of entries moved.
int mergeMove (const juce::File& from, const juce::File& to);

// The name of the inter-process lock held while legacy folders are merged
// into a product folder under appSupport.
juce::String mergeLockName (const juce::File& appSupport);

// The product folder under appSupport, after merging the legacy folders into
// it; the merge runs at most once per product folder per process, whatever
// its outcome. An empty File when the product name is refused.
juce::File adopt (const juce::File& appSupport, const juce::String& productName, const juce::String& extraName);

// adopt() with the user's ~/.config.
juce::File userProductDir (const juce::String& productName, const juce::String& extraName);

} // namespace norvek::appDataDir

/*
 * Keeps the opener in a function-local static, returned by reference so that it can be replaced.
 */
#include "AudioSettingsHook.h"

namespace norvek
{

AudioSettingsOpener& audioSettingsOpener()
{
    static AudioSettingsOpener opener;
    return opener;
}

} // namespace norvek

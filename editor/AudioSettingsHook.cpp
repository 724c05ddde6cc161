/*
 * Holds one shared opener, constructed empty on the first call and returned by reference.
 */
#include "AudioSettingsHook.h"

namespace norvek::tuner
{

AudioSettingsOpener& audioSettingsOpener()
{
    static AudioSettingsOpener opener;
    return opener;
}

} // namespace norvek::tuner

/*
 * Keeps one shared factory, returned by reference so that callers can install theirs.
 */
#include "MutedWarningFactory.h"

namespace norvek
{

MutedWarningFactory& mutedWarningFactory()
{
    static MutedWarningFactory factory;
    return factory;
}

} // namespace norvek

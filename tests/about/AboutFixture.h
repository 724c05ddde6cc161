#pragma once

#include "BuildInfo.h"

namespace norvek::abouttest
{

// A build record with every field set; change what a test needs.
inline BuildInfo buildInfoFor (const char* buildType, const char* hash, bool dirty)
{
    BuildInfo b;
    b.productName = "VX-750 Tuner";
    b.version = "1.0.0";
    b.buildType = buildType;
    b.gitHash = hash;
    b.gitDirty = dirty;
    b.timestamp = "2026-11-08 07:35:00";
    b.website = "https://www.norvek.com";
    b.buildNumber = "373";
    return b;
}

} // namespace norvek::abouttest

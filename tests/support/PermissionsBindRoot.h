#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace norvek::test
{

// While it lives, file permissions bind the calling thread even as root
// (CI runs as root, which a read-only folder does not stop): it drops
// CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from the thread's effective
// capabilities and puts them back afterwards. Capabilities are per thread:
// only the thread that made it is bound. Nothing to do for other users.
class PermissionsBindRoot
{
public:
    PermissionsBindRoot()
    {
        if (::geteuid() != 0)
        {
            applied = true;
            return;
        }

        if (::syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct dropped[2] = { saved[0], saved[1] };
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        applied = changed = ::syscall (SYS_capset, &header, dropped) == 0;
    }

    ~PermissionsBindRoot()
    {
        if (changed)
            ::syscall (SYS_capset, &header, saved);
    }

    // False when the capabilities could not be dropped (the test should say so).
    bool isApplied() const noexcept { return applied; }

    PermissionsBindRoot (const PermissionsBindRoot&) = delete;
    PermissionsBindRoot& operator= (const PermissionsBindRoot&) = delete;

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool applied = false, changed = false;
};

} // namespace norvek::test

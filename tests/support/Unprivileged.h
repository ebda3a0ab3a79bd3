#pragma once

// Runs test code as an unprivileged user: permissions do not bind the superuser, and a device
// node is never offered to the superuser's writes.

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace voxira::testing {

// f's result (0 to 8), run directly when the process is not the superuser, else in a child
// process that became user and group 65534 first; 9 when the child could not change user,
// 10 when it did not exit normally, -1 when it could not be started.
inline int runUnprivileged(const std::function<int()>& f)
{
    if (::geteuid() != 0) return f();
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) _exit(::setgid(65534) == 0 && ::setuid(65534) == 0 ? f() : 9);
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 10;
}

} // namespace voxira::testing

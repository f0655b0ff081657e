/*
 * Runs a piece of a test under another identity: a forked child gives up root, and its result
 * comes back as an exit code.
 */
#include "tests/support/other_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace testsupport {

bool canBecomeAnotherUser() { return ::geteuid() == 0; }

OtherUser nobody() {
    constexpr uid_t kNobody = 65534;
    if (const passwd* user = ::getpwnam("nobody")) return {user->pw_uid, user->pw_gid};
    return {kNobody, kNobody};
}

int runAsNobody(const std::function<int()>& part) {
    const OtherUser user = nobody();
    const pid_t child = ::fork();
    // The user id changes last: once it is given up, the process may no longer set its groups.
    if (child == 0) {
        // Root's own groups go first: the other user is in none of them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0)
            std::_Exit(125);
        // Only the low 8 bits reach the parent: a part returning 256 reads as 0.
        std::_Exit(part());
    }
    if (child < 0) return -1;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport

#pragma once
// A part of a test run as another user than the test: what one user's files mean to another.
// Only root can become another user, so such tests run as root and are skipped otherwise
// (GTEST_SKIP); what the other user must reach goes in a TempDir of Reach::AllUsers.
#include <sys/types.h>

#include <functional>

namespace testsupport {

struct OtherUser {
    uid_t uid;
    gid_t gid;
};

// Whether this process can become another user: it runs as root.
bool canBecomeAnotherUser();
// The system's user "nobody" (65534 where the system names none), who is in no group of the
// files a test makes.
OtherUser nobody();
// Runs `part` in a child process of this one as nobody, with nobody's group only, and returns
// the child's exit code: what `part` returns, 125 where the child could not become nobody, -1
// where it did not exit (a signal).
int runAsNobody(const std::function<int()>& part);

}  // namespace testsupport

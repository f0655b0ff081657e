#include "main/platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>

namespace platform {

SingleInstance::SingleInstance(const QString& name, const QString& lockDir,
                               const std::filesystem::path& programDir) {
    // The user's own runtime folder where there is one: in the shared temporary folder another
    // user could create the lock file first and keep the program from starting.
    QString dir = lockDir;
    if (dir.isEmpty()) dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    m_path = QDir(dir).filePath(name + QStringLiteral("-") + QString::number(getuid()) +
                                QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // A lock left by a process that no longer runs is taken over at once.
    m_lock->setStaleLockTime(0);
    if (!programDir.empty())
        m_folderPath =
            programDir / std::filesystem::path((name + QStringLiteral(".lock")).toStdU16String());
}

SingleInstance::~SingleInstance() { unlockFolder(); }

bool SingleInstance::acquire() {
    if (m_held) return true;
    if (!lockFolder()) return false;
    m_held = m_lock->tryLock(0);
    if (!m_held) unlockFolder();
    return m_held;
}

// A lock the system holds for the process (not a file that names it): it goes with the process
// however that ends, and a process of another user sees it as well, since taking it needs only
// read access to the file.
bool SingleInstance::lockFolder() {
    if (m_folderPath.empty() || m_folderFd >= 0) return true;
    int fd = ::open(m_folderPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fd = ::open(m_folderPath.c_str(), O_RDONLY | O_CLOEXEC);
    // A folder that holds no lock file and takes none is read-only: no copy can overwrite
    // anything in it, and the start-up says that it cannot write there.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        // A file system without locks cannot tell; the user's lock still works.
        return !held;
    }
    m_folderFd = fd;
    return true;
}

void SingleInstance::unlockFolder() {
    if (m_folderFd < 0) return;
    // Closing the file releases the lock; the file stays for the next start.
    ::close(m_folderFd);
    m_folderFd = -1;
}

}  // namespace platform

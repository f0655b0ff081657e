#include "main/platform/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace platform {

SingleInstance::SingleInstance(const QString& name, const QString& lockDir) {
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
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::acquire() {
    if (!m_held) m_held = m_lock->tryLock(0);
    return m_held;
}

}  // namespace platform

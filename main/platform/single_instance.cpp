#include "main/platform/single_instance.h"

#include <unistd.h>

#include <QDir>
#include <QLockFile>

namespace platform {

SingleInstance::SingleInstance(const QString& name, const QString& lockDir) {
    const QString dir = lockDir.isEmpty() ? QDir::tempPath() : lockDir;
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

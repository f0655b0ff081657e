#pragma once
// One running copy per user: a lock file in the user's runtime folder (else the temporary
// folder), released when the holder ends (also when it crashed: a lock whose process is gone
// is taken over).
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

inline constexpr const char* kAlreadyRunningTitle = "ロードエラー";
inline constexpr const char* kAlreadyRunningText = "このアプリケーションは既に起動しています。";

class SingleInstance {
public:
    // `name` tells programs apart; the user's name is added so that users do not block one
    // another. `lockDir` empty: the user's runtime folder, else the temporary folder.
    explicit SingleInstance(const QString& name = "Quorvane", const QString& lockDir = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another instance holds it. The lock is kept until this object
    // is destroyed.
    bool acquire();
    bool held() const { return m_held; }
    QString lockPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};

}  // namespace platform

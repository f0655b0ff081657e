#pragma once
// One running copy: a lock in the program folder, whose exchange and work files a second copy
// would overwrite whoever started it, and a lock per user in the user's runtime folder (else the
// temporary folder). Both are released when the holder ends, also when it crashed.
#include <QString>
#include <filesystem>
#include <memory>

class QLockFile;

namespace platform {

inline constexpr const char* kAlreadyRunningTitle = "ロードエラー";
inline constexpr const char* kAlreadyRunningText = "このアプリケーションは既に起動しています。";

class SingleInstance {
public:
    // `name` tells programs apart; the user's name is added to the user's lock so that users
    // do not block one another there. `lockDir` empty: the user's runtime folder, else the
    // temporary folder. `programDir` empty: no folder lock.
    explicit SingleInstance(const QString& name = "Quorvane", const QString& lockDir = {},
                            const std::filesystem::path& programDir = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes both locks; false when another instance holds one of them. The locks are kept until
    // this object is destroyed.
    bool acquire();
    bool held() const { return m_held; }
    QString lockPath() const { return m_path; }
    // The lock file in the program folder (empty without one).
    const std::filesystem::path& folderLockPath() const { return m_folderPath; }

private:
    bool lockFolder();
    void unlockFolder();

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    std::filesystem::path m_folderPath;
    int m_folderFd = -1;
    bool m_held = false;
};

}  // namespace platform

/*
 * Gives a test a file system of limited size by mounting a tmpfs on a fresh folder. Where the
 * mount fails, the folder stays an ordinary one under /tmp, so mounted() has to be asked before
 * leaveFree fills anything.
 */
#include "tests/support/small_disk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {
namespace fs = std::filesystem;

SmallDisk::SmallDisk(std::uint64_t bytes) {
    std::string pattern = "/tmp/sorvenda_disk_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data())) throw std::runtime_error("no folder for a disk: " + pattern);
    m_path = buffer.data();
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    m_mounted = ::geteuid() == 0 && ::mount("sorvenda_test", m_path.c_str(), "tmpfs",
                                            MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // Unmounted first, since a mount point cannot be removed; MNT_DETACH works even while files on
    // it are open.
    if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    std::error_code ec;
    fs::remove_all(m_path, ec);
}

std::uint64_t SmallDisk::freeBytes() const {
    struct statvfs disk {};
    if (::statvfs(m_path.c_str(), &disk) != 0) return 0;
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

void SmallDisk::leaveFree(std::uint64_t bytes) {
    const std::uint64_t free = freeBytes();
    if (free <= bytes) return;
    // Appends, so a later call adds to the filler: with 1048576 bytes free and 409600 asked for,
    // 638976 zeros are written.
    std::ofstream(m_path / kFiller, std::ios::binary | std::ios::app)
        << std::string(free - bytes, '\0');
}

}  // namespace testsupport

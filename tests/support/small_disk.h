#pragma once
// A small disk of its own for a test, every user may write to: a memory-backed file system
// mounted on a fresh folder under /tmp, gone at the end of the test. Only root can mount one,
// and a container may not let even root: tests skip where mounted() is false.
#include <cstdint>
#include <filesystem>

namespace testsupport {

class SmallDisk {
public:
    explicit SmallDisk(std::uint64_t bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const {
        return m_path / name;
    }
    // Fills the disk with a file of its own until `bytes` (rounded to the disk's blocks) are
    // left free, as another program's files would.
    void leaveFree(std::uint64_t bytes);
    // The bytes the disk has free.
    std::uint64_t freeBytes() const;
    // The file that fills it (leaveFree).
    static constexpr const char* kFiller = "filler.bin";

private:
    std::filesystem::path m_path;
    bool m_mounted = false;
};

}  // namespace testsupport

/*
 * Finds, compares and removes files by names that ignore case, on file systems that tell case
 * apart. The removers first collect the matching paths and then delete them; most go through
 * removeIf, which counts removals, while deleteMatchingNoCase reports whether a removal failed.
 * Lookups prefer the exact spelling over a scan of the folder.
 */
#include "common/filecase.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <system_error>
#include <vector>

namespace common {
namespace fs = std::filesystem;
namespace {

// A '*' tries the rest of the pattern at each remaining position, the end included: "*.tmp" on
// "a.TMP" fails at "a.TMP" and matches at ".TMP". A '?' takes one byte, so a UTF-8 character of
// three bytes needs three.
bool matchNoCase(const char* p, const char* s) {
    for (; *p; ++p, ++s) {
        if (*p == '*') {
            for (const char* t = s;; ++t) {
                if (matchNoCase(p + 1, t)) return true;
                if (!*t) return false;
            }
        }
        if (!*s) return false;
        if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) !=
                             std::tolower(static_cast<unsigned char>(*s)))
            return false;
    }
    // The whole name must be used up: "a" does not match "ab".
    return *s == 0;
}

// The predicate sees every candidate before the first removal. A file that cannot be removed is
// just not counted.
template <class Pred>
int removeIf(const fs::path& dir, Pred pred) {
    int n = 0;
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file(ec)) continue;
        if (pred(e.path().filename().string())) doomed.push_back(e.path());
    }
    for (const auto& p : doomed)
        if (fs::remove(p, ec)) ++n;
    return n;
}

}  // namespace

bool equalsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

fs::path findNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(exact, ec)) return exact;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        if (equalsNoCase(e.path().filename().string(), name)) return e.path();
    }
    // With no match the exact path comes back, not an empty one, so existsNoCase has to test the
    // result again.
    return exact;
}

bool existsNoCase(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    return fs::exists(findNoCase(dir, name), ec);
}

int removeNoCase(const fs::path& dir, const std::string& name) {
    return removeIf(dir, [&](const std::string& f) { return equalsNoCase(f, name); });
}

int removeOtherSpellings(const fs::path& dir, const std::string& name) {
    // What the name gives (through a link) is the file just written: a spelling that gives it
    // too (a link to it, the file a link of that name names, the old spelling that a disk
    // without case keeps after a rename) is that file, not another one.
    struct stat written {};
    // If the name itself gives no file, nothing is removed, so another spelling that holds the
    // only copy survives.
    if (::stat((dir / name).c_str(), &written) != 0) return 0;
    return removeIf(dir, [&](const std::string& f) {
        struct stat other {};
        if (f == name || !equalsNoCase(f, name)) return false;
        // Inode numbers repeat between devices, so both must agree for the same file. A spelling
        // that stat cannot follow is kept.
        return ::stat((dir / f).c_str(), &other) == 0 &&
               (other.st_dev != written.st_dev || other.st_ino != written.st_ino);
    });
}

int removeMatchingNoCase(const fs::path& dir, const std::string& pattern) {
    return removeIf(dir,
                    [&](const std::string& f) { return matchNoCase(pattern.c_str(), f.c_str()); });
}

bool matchesNoCase(const std::string& pattern, const std::string& name) {
    return matchNoCase(pattern.c_str(), name.c_str());
}

bool deleteMatchingNoCase(const fs::path& dir, const std::string& pattern) {
    std::error_code ec;
    std::vector<fs::path> doomed;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        std::error_code fileEc;
        // Links count even when dangling, which removeIf passes over.
        if (!e.is_regular_file(fileEc) && !e.is_symlink(fileEc)) continue;
        if (matchNoCase(pattern.c_str(), e.path().filename().string().c_str()))
            doomed.push_back(e.path());
    }
    bool all = true;
    for (const auto& p : doomed) {
        fs::remove(p, ec);
        if (ec) all = false;
    }
    return all;
}

fs::path programFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without the /proc link the working folder stands in, or an empty path if that fails too.
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

}  // namespace common

#include "common/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/cp932.h"

namespace common {

namespace {

Error refusal(const std::filesystem::path& path, const std::string& reason, const char* detail) {
    Error error = fail(path.filename().string() + reason, path.string());
    error.detail = detail;
    return error;
}

// Why a file of this kind (not a regular one) is no text to read.
Error notRegular(const std::filesystem::path& path, mode_t mode) {
    if (S_ISDIR(mode)) return refusal(path, " はフォルダです", "a folder");
    if (S_ISFIFO(mode))
        return refusal(path, " はファイルではありません（名前付きパイプ）", "a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return refusal(path, " はファイルではありません（デバイス）", "a device");
    return refusal(path, " はファイルではありません", "not a regular file");
}

std::string megabytes(std::uint64_t bytes) {
    return std::to_string((bytes + (std::uint64_t{1} << 20) - 1) >> 20) + " MB";
}

}  // namespace

Result<int> openRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return refusal(path, " がありません", "missing");
        return refusal(path, " を開けません", "cannot open");
    }
    if (!S_ISREG(st.st_mode)) return notRegular(path, st.st_mode);
    // Non-blocking and never a controlling terminal: whatever took the name since the look
    // above, the open returns at once, and the second look refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refusal(path, " を開けません", "cannot open");
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return notRegular(path, st.st_mode);
    }
    return fd;
}

namespace detail {

// Into one buffer of the file's size, read by the system straight into it: a stream copied into
// a growing string buffer passes a file of megabytes through several fresh blocks, and on a
// virtual machine the first touch of each of their pages costs more than the copying. A file
// that grew since it was measured (or that has no size) is read on to its end. Closes `fd`.
std::optional<std::string> readOpenFile(int fd, std::uint64_t size) {
    std::string bytes;
    bytes.resize(static_cast<size_t>(size));
    size_t used = 0;
    bool ok = true;
    const auto readInto = [&](char* at, size_t room) {
        for (;;) {
            const ssize_t n = ::read(fd, at, room);
            if (n >= 0) return static_cast<size_t>(n);
            if (errno != EINTR) {
                ok = false;
                return size_t{0};
            }
        }
    };
    while (used < bytes.size()) {
        const size_t n = readInto(bytes.data() + used, bytes.size() - used);
        if (n == 0) break;
        used += n;
    }
    bytes.resize(used);
    char more[65536];
    while (ok) {
        const size_t n = readInto(more, sizeof more);
        if (n == 0) break;
        bytes.append(more, n);
    }
    ::close(fd);
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace detail

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
    auto fd = openRegularFile(path);
    if (!fd) return std::nullopt;
    struct stat st {};
    const std::uint64_t size =
        ::fstat(*fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return detail::readOpenFile(*fd, size);
}

Result<std::string> readUserFile(const std::filesystem::path& path, std::uint64_t maxBytes) {
    auto fd = openRegularFile(path);
    if (!fd) return fd.error();
    struct stat st {};
    const std::uint64_t size =
        ::fstat(*fd, &st) == 0 && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (size > maxBytes) {
        ::close(*fd);
        return refusal(
            path, " は大きすぎます（" + megabytes(size) + "、上限 " + megabytes(maxBytes) + "）",
            "too large");
    }
    auto bytes = detail::readOpenFile(*fd, size);
    if (!bytes) return refusal(path, " を読み込めません", "cannot read");
    // One that grew past the limit while it was read.
    if (bytes->size() > maxBytes)
        return refusal(path, " は大きすぎます（上限 " + megabytes(maxBytes) + "）", "too large");
    return std::move(*bytes);
}

std::string_view withoutUtf8Mark(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    return bytes;
}

namespace {

const char* const kSaveAsCp932 = "。Shift_JIS (CP932) で保存し直してください";

}  // namespace

std::string utf16Reason(std::string_view bytes, const std::string& fileName) {
    const bool marked = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    const std::string_view head = bytes.substr(0, 4096);
    // Latin letters and digits in UTF-16 are every other byte a NUL; a stray one is no encoding.
    const bool nuls = !head.empty() && std::count(head.begin(), head.end(), '\0') * 4 >=
                                           static_cast<std::ptrdiff_t>(head.size());
    if (!marked && !nuls) return {};
    return fileName + " は UTF-16 で書かれています" + kSaveAsCp932;
}

namespace {

bool isCp932(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) continue;
        const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        if (!lead) return false;
        if (i + 1 >= bytes.size()) return true;  // a file cut short in a character
        const auto t = static_cast<unsigned char>(bytes[++i]);
        if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    }
    return true;
}

bool isUtf8(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        size_t more = 0;
        if (c >= 0x80) {
            if (c >= 0xC2 && c <= 0xDF)
                more = 1;
            else if ((c & 0xF0) == 0xE0)
                more = 2;
            else if (c >= 0xF0 && c <= 0xF4)
                more = 3;
            else
                return false;
            if (i + more >= bytes.size()) return false;
        }
        for (size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

}  // namespace

std::string foreignEncodingReason(std::string_view bytes, const std::string& fileName) {
    if (auto utf16 = utf16Reason(bytes, fileName); !utf16.empty()) return utf16;
    // Japanese in UTF-8 often passes for CP932 byte by byte, while CP932 text of any length
    // hardly ever is valid UTF-8.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && isUtf8(bytes)) return fileName + " は UTF-8 で書かれています" + kSaveAsCp932;
    if (isCp932(bytes)) return {};
    return fileName + " は Shift_JIS (CP932) でない文字コードで書かれています" + kSaveAsCp932;
}

}  // namespace common

#pragma once
// Reading a file the user chose or an outside program left. Only a regular file is opened: a
// named pipe would hold the program until something writes to it, a device such as /dev/zero
// never ends, and a folder is no text. Each is refused before it is opened, and so is a file
// larger than any real one of its kind, before any of it is read. The errors' messages are
// reasons in the user's words, for a reader to put under its own headline.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace common {

// Far above any real wave, project or FLIP deck (the longest wave the engine takes is a few
// megabytes as text), far below a size whose reading would hold the window for seconds.
inline constexpr std::uint64_t kMaxUserFileBytes = std::uint64_t{64} << 20;

// A descriptor of `path` opened for reading, or an error when it is not a regular file or
// cannot be opened. A pipe put in its place between the look and the open is still refused,
// without waiting for a writer.
Result<int> openRegularFile(const std::filesystem::path& path);

// The whole of a regular file of at most `maxBytes` bytes.
Result<std::string> readUserFile(const std::filesystem::path& path,
                                 std::uint64_t maxBytes = kMaxUserFileBytes);

// The text of a CP932 file without a UTF-8 byte-order mark at its start (an editor adds one
// when told to save "UTF-8", and the rest may still be plain ASCII numbers).
std::string_view withoutUtf8Mark(std::string_view bytes);

// A file in UTF-16 (a byte-order mark, or many NUL bytes, which a CP932 text never holds): the
// reason naming the encoding, or empty. No reader can take such a file.
std::string utf16Reason(std::string_view bytes, const std::string& fileName);

// For a file a reader refused: when its bytes are no CP932 text, the reason naming what they
// look like (UTF-8, or another encoding), else empty.
std::string foreignEncodingReason(std::string_view bytes, const std::string& fileName);

}  // namespace common

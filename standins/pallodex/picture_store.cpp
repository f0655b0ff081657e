#include "standins/pallodex/picture_store.h"

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <string_view>
#include <system_error>

#include "common/user_file.h"
#include "standins/pallodex/drawing_commands.h"

namespace pallodex {

namespace fs = std::filesystem;

namespace {

// Far beyond any picture the system writes, and small enough that its bytes stay countable.
constexpr std::int64_t kMostPixels = std::int64_t{1} << 28;

// The pixels per metre of a picture at the screen's 96 dots per inch.
constexpr double kScreenPixelsPerMetre = 3780;

// Where the pixels of a Windows bitmap of 24 bits without compression lie in its bytes.
struct Bmp24 {
    size_t offset = 0;
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    size_t stride = 0;
    int pixelsPerMetre = 0;

    // The pixels of row `y` from the top, blue, green, red.
    const unsigned char* row(std::string_view bytes, int y) const {
        const size_t source = static_cast<size_t>(bottomUp ? height - 1 - y : y);
        return reinterpret_cast<const unsigned char*>(bytes.data()) + offset + source * stride;
    }
};

std::optional<Bmp24> bmp24(std::string_view b) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const auto u32 = [&](size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
    };
    const auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
    };
    const std::uint32_t header = u32(14);
    const auto width = static_cast<std::int32_t>(u32(18));
    const auto height = static_cast<std::int32_t>(u32(22));
    if (header < 40 || u16(26) != 1 || u16(28) != 24 || u32(30) != 0) return std::nullopt;
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    Bmp24 bmp;
    bmp.offset = u32(10);
    bmp.width = width;
    bmp.height = std::abs(height);
    bmp.bottomUp = height > 0;
    if (static_cast<std::int64_t>(bmp.width) * bmp.height > kMostPixels) return std::nullopt;
    bmp.stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    if (bmp.offset < 14 + header ||
        bmp.offset + bmp.stride * static_cast<size_t>(bmp.height) > b.size())
        return std::nullopt;
    bmp.pixelsPerMetre = static_cast<std::int32_t>(u32(38));
    return bmp;
}

// A file's bytes, read into memory the thread already has: fresh memory costs more here than
// reading and compressing the picture.
bool readInto(const fs::path& file, std::string& bytes) {
    auto fd = common::openRegularFile(file);
    if (!fd) return false;
    struct stat st {};
    if (::fstat(*fd, &st) != 0 || st.st_size <= 0 ||
        static_cast<std::uint64_t>(st.st_size) > common::kMaxUserFileBytes) {
        ::close(*fd);
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t used = 0;
    while (used < bytes.size()) {
        const ssize_t n = ::read(*fd, bytes.data() + used, bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    ::close(*fd);
    bytes.resize(used);
    return true;
}

// Compresses rows of RGB bytes into a zlib stream, with its buffers kept from one picture to
// the next of the same thread.
class Deflater {
public:
    Deflater() {
        // The pictures are line drawings on a plain ground: runs of one byte pack them tighter
        // than the default search for repeats, and in a fraction of its time.
        if (deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    void start(size_t bytes) {
        deflateReset(&m_z);
        m_out.resize(
            std::max(m_out.size(), size_t{deflateBound(&m_z, static_cast<uLong>(bytes))} + 64));
        m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z.avail_out = static_cast<uInt>(m_out.size());
        m_status = Z_OK;
    }
    void add(const unsigned char* row, size_t bytes, bool last) {
        if (m_status != Z_OK) return;
        m_z.next_in = const_cast<Bytef*>(row);
        m_z.avail_in = static_cast<uInt>(bytes);
        m_status = deflate(&m_z, last ? Z_FINISH : Z_NO_FLUSH);
    }
    // The stream; empty when it did not finish.
    std::string finish() const {
        if (m_status != Z_STREAM_END) return {};
        return std::string(m_out.data(), m_z.total_out);
    }
    std::vector<unsigned char>& rowBuffer() { return m_row; }

private:
    z_stream m_z{};
    int m_status = Z_OK;
    std::string m_out;
    std::vector<unsigned char> m_row;
};

Deflater& deflater() {
    thread_local Deflater d;
    return d;
}

// The rows from `top` to `bottom` of what a picture shows, with `keep` of its ground above and
// below where there are as many; `blank(y)` tells a row of its ground only.
template <class Blank>
std::pair<int, int> shownRows(int height, int keep, Blank blank) {
    int top = 0;
    while (top < height && blank(top)) ++top;
    if (top == height) return {0, height - 1};
    int bottom = height - 1;
    while (bottom > top && blank(bottom)) --bottom;
    return {std::max(0, top - keep), std::min(height - 1, bottom + keep)};
}

// A row of blue, green, red pixels as red, green, blue. Where it runs as `ground`, whose blue
// and red are alike, whole stretches are copied as they stand.
void toRgb(const unsigned char* in, const char* ground, unsigned char* out, size_t bytes,
           bool groundAlike) {
    constexpr size_t kStretch = 48;  // 16 pixels, 6 words
    size_t x = 0;
    if (groundAlike) {
        for (; x + kStretch <= bytes; x += kStretch) {
            std::uint64_t differ = 0;
            for (size_t k = 0; k < kStretch; k += 8) {
                std::uint64_t a, b;
                std::memcpy(&a, in + x + k, 8);
                std::memcpy(&b, ground + x + k, 8);
                differ |= a ^ b;
            }
            if (differ == 0) {
                std::memcpy(out + x, in + x, kStretch);
                continue;
            }
            for (size_t k = x; k < x + kStretch; k += 3) {
                out[k] = in[k + 2];
                out[k + 1] = in[k + 1];
                out[k + 2] = in[k];
            }
        }
    }
    for (; x < bytes; x += 3) {
        out[x] = in[x + 2];
        out[x + 1] = in[x + 1];
        out[x + 2] = in[x];
    }
}

// The picture of a bitmap's bytes without a decoded copy: its rows are compared, turned into
// RGB and compressed one by one.
PreparedPicture prepareBmp24(std::string_view bytes, const Bmp24& bmp) {
    const size_t rowBytes = static_cast<size_t>(bmp.width) * 3;
    std::string ground(rowBytes, '\0');
    for (size_t x = 0; x < rowBytes; x += 3) std::memcpy(ground.data() + x, bmp.row(bytes, 0), 3);
    const auto [top, bottom] = shownRows(bmp.height, keptBlankRows(bmp.pixelsPerMetre), [&](int y) {
        return std::memcmp(bmp.row(bytes, y), ground.data(), rowBytes) == 0;
    });
    // A white or grey ground reads the same either way round: only the stretches that show
    // something are turned.
    const bool groundAlike = ground[0] == ground[2];
    Deflater& z = deflater();
    z.start(rowBytes * static_cast<size_t>(bottom - top + 1));
    std::vector<unsigned char>& rgb = z.rowBuffer();
    rgb.resize(rowBytes);
    for (int y = top; y <= bottom; ++y) {
        const unsigned char* in = bmp.row(bytes, y);
        toRgb(in, ground.data(), rgb.data(), rowBytes, groundAlike);
        z.add(rgb.data(), rowBytes, y == bottom);
    }
    PreparedPicture out;
    out.deflated = z.finish();
    if (out.deflated.empty()) return {};
    out.width = bmp.width;
    out.height = bottom - top + 1;
    return out;
}

}  // namespace

int keptBlankRows(int pixelsPerMetre) {
    constexpr int kScreenRows = 6;
    const double scale = std::clamp(pixelsPerMetre / kScreenPixelsPerMetre, 1.0, 8.0);
    return static_cast<int>(std::lround(kScreenRows * scale));
}

std::shared_ptr<const PreparedPicture> preparePictureFile(const fs::path& file) {
    try {
        thread_local std::string bytes;
        if (!readInto(file, bytes)) return nullptr;
        PreparedPicture prepared;
        if (const auto bmp = bmp24(bytes)) {
            prepared = prepareBmp24(bytes, *bmp);
        } else {
            QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                            static_cast<int>(bytes.size()));
            if (image.isNull()) return nullptr;
            // A few rows of the ground are kept, so that what the picture shows does not touch
            // its box; as many more in a finer picture, for the same margin on paper.
            prepared =
                preparePicture(withoutBlankRows(image, keptBlankRows(image.dotsPerMeterY())));
        }
        if (prepared.deflated.empty()) return nullptr;
        return std::make_shared<const PreparedPicture>(std::move(prepared));
    } catch (const std::exception&) {
        // A picture too large for the memory left is shown as one that does not read.
        return nullptr;
    }
}

PreparedPicture preparePicture(const QImage& source) {
    if (source.isNull()) return {};
    const QImage rgb = source.format() == QImage::Format_RGB888
                           ? source
                           : source.convertToFormat(QImage::Format_RGB888);
    const size_t rowBytes = static_cast<size_t>(rgb.width()) * 3;
    Deflater& z = deflater();
    z.start(rowBytes * static_cast<size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y)
        z.add(rgb.constScanLine(y), rowBytes, y + 1 == rgb.height());
    PreparedPicture out;
    out.deflated = z.finish();
    if (out.deflated.empty()) return {};
    out.width = rgb.width();
    out.height = rgb.height();
    return out;
}

QImage unpackPicture(const PreparedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    QImage image(picture.width, picture.height, QImage::Format_RGB888);
    if (image.isNull()) return {};
    const size_t row = static_cast<size_t>(picture.width) * 3;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(picture.deflated.data()));
    z.avail_in = static_cast<uInt>(picture.deflated.size());
    int status = Z_OK;
    for (int y = 0; y < picture.height && status == Z_OK; ++y) {
        z.next_out = image.scanLine(y);
        z.avail_out = static_cast<uInt>(row);
        status = inflate(&z, Z_SYNC_FLUSH);
        if (z.avail_out != 0 && status == Z_OK) status = Z_DATA_ERROR;
    }
    const bool whole = status == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    return whole ? image : QImage();
}

PictureLoader::PictureLoader(std::vector<fs::path> files) {
    for (fs::path& file : files) {
        if (m_index.count(file)) continue;
        m_index.emplace(file, m_files.size());
        m_files.push_back(std::move(file));
    }
    m_slots.resize(m_files.size());
    // One core is left to the layout, which draws while the pictures are made ready.
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    const size_t threads = std::min<size_t>(m_files.size(), cores - 1);
    try {
        for (size_t i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Without threads to spare, the threads started do the work, or else the layout's own.
    }
}

PictureLoader::~PictureLoader() {
    m_stop = true;
    for (std::thread& t : m_threads) t.join();
}

void PictureLoader::work() {
    for (;;) {
        const size_t i = m_next++;
        if (i >= m_files.size() || m_stop) return;
        auto picture = preparePictureFile(m_files[i]);
        {
            std::lock_guard lock(m_mutex);
            m_slots[i].picture = std::move(picture);
            m_slots[i].done = true;
        }
        m_ready.notify_all();
    }
}

std::shared_ptr<const PreparedPicture> PictureLoader::get(const fs::path& file) {
    const auto it = m_index.find(file);
    if (it == m_index.end() || m_threads.empty()) return preparePictureFile(file);
    std::unique_lock lock(m_mutex);
    Slot& slot = m_slots[it->second];
    m_ready.wait(lock, [&] { return slot.done; });
    return slot.picture;
}

}  // namespace pallodex

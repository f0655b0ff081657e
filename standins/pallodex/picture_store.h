#pragma once
// The report's pictures, made ready for the PDF away from the layout: each file is read,
// decoded, trimmed of its blank rows and compressed on a pool of threads while the pages are
// laid out, and only its size and compressed pixels are kept. The layout draws a small marked
// image in each picture's place, and the pictures go in place of those marks once the PDF is
// written (pdf_pictures).
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace pallodex {

// A picture as the PDF holds it: rows of RGB bytes from the top, compressed as a zlib stream.
struct PreparedPicture {
    int width = 0;
    int height = 0;
    std::string deflated;
};

// The rows of a picture's ground that are kept above and below what it shows: six at the
// screen's resolution, as many more as a finer picture needs for the same printed margin.
int keptBlankRows(int pixelsPerMetre);

// The picture of a regular file as it is placed (blank rows above and below left out, as many
// kept as keptBlankRows gives for the resolution it states), ready for the PDF; nothing when
// the file does not read as a picture. A Windows bitmap of 24 bits is taken straight from its
// bytes, any other form through QImage.
std::shared_ptr<const PreparedPicture> preparePictureFile(const std::filesystem::path& file);

// A picture ready for the PDF as it stands (its rows all kept).
PreparedPicture preparePicture(const QImage& picture);
// The image of a prepared picture again (a null image when its bytes do not inflate to it).
QImage unpackPicture(const PreparedPicture& picture);

// Prepares the pictures of a report on worker threads, in the order given (that of their first
// use), at most one decoded picture per thread at a time.
class PictureLoader {
public:
    explicit PictureLoader(std::vector<std::filesystem::path> files);
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // The prepared picture of `file` (waits for it); prepared here when it was not given.
    // Nothing when the file does not read as a picture.
    std::shared_ptr<const PreparedPicture> get(const std::filesystem::path& file);

private:
    struct Slot {
        bool done = false;
        std::shared_ptr<const PreparedPicture> picture;
    };
    void work();

    std::vector<std::filesystem::path> m_files;
    std::map<std::filesystem::path, size_t> m_index;
    std::vector<Slot> m_slots;
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<std::thread> m_threads;
};

}  // namespace pallodex

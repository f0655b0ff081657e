/*
 * Replaces small numbered marks in a finished PDF with pictures that are already deflated.
 * markImage makes a one-row image that carries a number; where that image turns up as an object of
 * the PDF, placePictures writes the picture with that index in its stead. Pictures differ in
 * length from marks, so later objects shift and the cross-reference table has to be given new
 * offsets. The parser crossReference serves both the checks and the swap. The result is built in a
 * second string and handed over at the very end, so a failed swap leaves the caller's PDF as it
 * was.
 */
#include "standins/pallodex/pdf_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <variant>

namespace pallodex {

namespace {

constexpr int kMarkWidth = 8;
// The pixels of a mark but its number (pixels 4 and 5): colours no graph is drawn in, in an
// order no picture repeats.
constexpr std::array<QRgb, 6> kMarkPattern{0xE31C7A, 0x05D29F, 0xB46601,
                                           0x3AF0C8, 0x910B5E, 0x6CA7E2};
// A pixel holds 24 bits beside its alpha, which bounds the number a mark can carry; placePictures
// refuses a longer list, as its indices could wrap.
constexpr QRgb kNumberMask = 0xFFFFFF;

// Positions are byte offsets into the PDF string they were read from and mean nothing once that
// string changes.
struct CrossReference {
    size_t tableAt = 0;    // "xref"
    size_t trailerAt = 0;  // "trailer"
    size_t startAt = 0;    // "startxref"
    struct Entry {
        // Kept so that placePictures can overwrite the ten digits in place without laying the
        // table out anew.
        size_t at;  // of its offset in the table
        long number;
        size_t offset;
    };
    std::vector<Entry> objects;  // the entries in use
};

// Succeeds only if all `count` characters are digits and the value fits: "0000000017" gives 17,
// while "12 4" fails because parsing stops at the blank. On failure `*value` stays untouched.
bool digits(const std::string& pdf, size_t at, size_t count, size_t* value) {
    if (at + count > pdf.size()) return false;
    size_t v = 0;
    const auto [end, ec] = std::from_chars(pdf.data() + at, pdf.data() + at + count, v);
    if (ec != std::errc() || end != pdf.data() + at + count) return false;
    *value = v;
    return true;
}

bool space(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; }

// A number at `at` (after blanks), with `at` moved past it.
bool number(const std::string& pdf, size_t& at, size_t* value) {
    while (at < pdf.size() && space(pdf[at])) ++at;
    size_t end = at;
    while (end < pdf.size() && pdf[end] >= '0' && pdf[end] <= '9') ++end;
    if (end == at || !digits(pdf, at, end - at, value)) return false;
    at = end;
    return true;
}

// Reads the table that the last "startxref" points to and returns nothing at the first thing that
// does not fit, so callers can rely on the offsets they get.
std::optional<CrossReference> crossReference(const std::string& pdf) {
    CrossReference x;
    x.startAt = pdf.rfind("startxref");
    if (x.startAt == std::string::npos) return std::nullopt;
    size_t at = x.startAt + 9;
    if (!number(pdf, at, &x.tableAt) || pdf.compare(x.tableAt, 4, "xref") != 0) return std::nullopt;
    at = x.tableAt + 4;
    for (;;) {
        while (at < pdf.size() && space(pdf[at])) ++at;
        if (pdf.compare(at, 7, "trailer") == 0) break;
        size_t first = 0, count = 0;
        if (!number(pdf, at, &first) || !number(pdf, at, &count)) return std::nullopt;
        while (at < pdf.size() && space(pdf[at])) ++at;
        // An entry is 20 bytes: offset at 0, generation at 11, the letter at 17, two blank
        // characters at 18. In a section headed "5 3" the entries are objects 5, 6 and 7, hence
        // first + k.
        for (size_t k = 0; k < count; ++k, at += 20) {
            size_t offset = 0, generation = 0;
            if (!digits(pdf, at, 10, &offset) || pdf[at + 10] != ' ' ||
                !digits(pdf, at + 11, 5, &generation) || pdf[at + 16] != ' ' ||
                !space(pdf[at + 18]) || !space(pdf[at + 19]))
                return std::nullopt;
            if (pdf[at + 17] == 'n') {
                // The check below and the objects placePictures writes both use "0 obj", so
                // another generation cannot be handled.
                if (generation != 0) return std::nullopt;
                x.objects.push_back({at, static_cast<long>(first + k), offset});
            } else if (pdf[at + 17] != 'f') {
                return std::nullopt;
            }
        }
    }
    x.trailerAt = at;
    if (x.trailerAt > x.startAt) return std::nullopt;
    // Each offset must lie before the table and lead to its own object's head, "7 0 obj" for
    // object 7. placePictures cuts objects out by these offsets and needs them below tableAt.
    for (const CrossReference::Entry& e : x.objects) {
        const std::string head = std::to_string(e.number) + " 0 obj";
        if (e.offset >= x.tableAt || pdf.compare(e.offset, head.size(), head) != 0)
            return std::nullopt;
    }
    return x;
}

// The number after `key` in a dictionary, if it is given there as a number.
std::optional<size_t> entry(const std::string& dictionary, const char* key) {
    size_t at = dictionary.find(key);
    if (at == std::string::npos) return std::nullopt;
    at += std::strlen(key);
    size_t value = 0;
    if (!number(dictionary, at, &value)) return std::nullopt;
    return value;
}

// None means the object is to be copied unchanged; Damaged, an image of a mark's size whose data
// can't be read, makes placePictures give up.
enum class Mark { None, Damaged };

// The number of the mark that the image object `object` shows, or what it is else.
std::variant<Mark, size_t> markIn(const std::string& object) {
    const size_t stream = object.find("stream");
    if (stream == std::string::npos) return Mark::None;
    const std::string dictionary = object.substr(0, stream);
    if (dictionary.find("/Subtype /Image") == std::string::npos ||
        entry(dictionary, "/Width") != size_t{kMarkWidth} || entry(dictionary, "/Height") != 1u)
        return Mark::None;
    size_t begin = stream + 6;
    if (object.compare(begin, 2, "\r\n") == 0)
        begin += 2;
    else if (object.compare(begin, 1, "\n") == 0)
        begin += 1;
    size_t end = object.rfind("endstream");
    if (end == std::string::npos || end < begin) return Mark::Damaged;
    if (end > begin && object[end - 1] == '\n') --end;
    if (end > begin && object[end - 1] == '\r') --end;
    // One byte more than a mark needs, so that longer raw data yields a length of 25 and is told
    // apart from a mark's 24.
    std::array<unsigned char, 3 * kMarkWidth + 1> pixels{};
    uLongf length = pixels.size();
    if (dictionary.find("/FlateDecode") != std::string::npos) {
        if (uncompress(pixels.data(), &length,
                       reinterpret_cast<const Bytef*>(object.data() + begin),
                       static_cast<uLong>(end - begin)) != Z_OK)
            return Mark::Damaged;
    } else {
        length = std::min<uLongf>(end - begin, pixels.size());
        std::memcpy(pixels.data(), object.data() + begin, length);
    }
    if (length != 3 * kMarkWidth) return Mark::None;
    const auto pixel = [&](int x) {
        return static_cast<QRgb>(pixels[3 * x] << 16 | pixels[3 * x + 1] << 8 | pixels[3 * x + 2]);
    };
    // Pixels 6 and 7 take pattern entries 4 and 5, since the number sits between them. This must
    // stay in step with markImage.
    for (int x : {0, 1, 2, 3, 6, 7}) {
        if (pixel(x) != kMarkPattern[static_cast<size_t>(x < 4 ? x : x - 2)]) return Mark::None;
    }
    // Pixel 5 is the number with its bits flipped: 5 is stored as 0x000005 and 0xFFFFFA. An image
    // that merely shares the pattern colours fails here.
    if ((pixel(4) ^ kNumberMask) != pixel(5)) return Mark::None;
    return static_cast<size_t>(pixel(4));
}

}  // namespace

QImage markImage(size_t number) {
    QImage mark(kMarkWidth, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        mark.setPixel(x, 0, 0xFF000000 | kMarkPattern[static_cast<size_t>(x)]);
    const auto n = static_cast<QRgb>(number) & kNumberMask;
    mark.setPixel(4, 0, 0xFF000000 | n);
    mark.setPixel(5, 0, 0xFF000000 | (n ^ kNumberMask));
    mark.setPixel(6, 0, 0xFF000000 | kMarkPattern[4]);
    mark.setPixel(7, 0, 0xFF000000 | kMarkPattern[5]);
    return mark;
}

bool crossReferencesHold(const std::string& pdf) { return crossReference(pdf).has_value(); }

// Beyond a sound table, asks that "%%EOF" end the data, trailing blanks aside, and stand after
// "startxref"; a file cut short in its last bytes fails.
bool wholePdf(const std::string& pdf) {
    if (pdf.compare(0, 5, "%PDF-") != 0) return false;
    const auto x = crossReference(pdf);
    if (!x) return false;
    size_t end = pdf.size();
    while (end > 0 && space(pdf[end - 1])) --end;
    return end >= 5 && end - 5 > x->startAt && pdf.compare(end - 5, 5, "%%EOF") == 0;
}

bool placePictures(std::string& pdf,
                   const std::vector<std::shared_ptr<const PreparedPicture>>& pictures) {
    if (pictures.size() > kNumberMask) return false;
    const auto x = crossReference(pdf);
    if (!x || x->objects.empty()) return false;
    // Sorted by place in the file, as an object's end is taken from where the next one starts;
    // x->objects keeps the table's order.
    std::vector<CrossReference::Entry> objects = x->objects;
    std::sort(objects.begin(), objects.end(),
              [](const auto& a, const auto& b) { return a.offset < b.offset; });
    for (size_t i = 1; i < objects.size(); ++i) {
        if (objects[i].offset == objects[i - 1].offset) return false;
    }
    // Each object as it stands, but the marks, found once each.
    std::vector<std::optional<size_t>> shows(objects.size());
    std::vector<int> found(pictures.size(), 0);
    size_t added = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        const size_t end = i + 1 < objects.size() ? objects[i + 1].offset : x->tableAt;
        const std::string object = pdf.substr(objects[i].offset, end - objects[i].offset);
        const auto mark = markIn(object);
        if (std::holds_alternative<Mark>(mark)) {
            if (std::get<Mark>(mark) == Mark::Damaged) return false;
            continue;
        }
        const size_t n = std::get<size_t>(mark);
        // An index out of range, an empty pointer or a second mark with the same number fails the
        // swap. With the check after the loop, marks and pictures match one to one.
        if (n >= pictures.size() || !pictures[n] || found[n]++) return false;
        shows[i] = n;
        // The 256 is an allowance for the object's head and tail, used just to reserve memory.
        added += pictures[n]->deflated.size() + 256;
    }
    if (std::find(found.begin(), found.end(), 0) != found.end()) return false;

    std::string out;
    out.reserve(pdf.size() + added);
    out.append(pdf, 0, objects.front().offset);
    std::map<long, size_t> placed;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Noted before the object is appended, so it is the object's new offset, under the number
        // that the table knows it by.
        placed[objects[i].number] = out.size();
        const size_t end = i + 1 < objects.size() ? objects[i + 1].offset : x->tableAt;
        if (!shows[i]) {
            out.append(pdf, objects[i].offset, end - objects[i].offset);
            continue;
        }
        // The whole mark object is replaced, dictionary included, but its number stays, so
        // references to it elsewhere in the PDF now reach the picture.
        const PreparedPicture& p = *pictures[*shows[i]];
        char head[320];
        std::snprintf(head, sizeof head,
                      "%ld 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/Width %d\n/Height %d\n"
                      "/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n/Filter /FlateDecode\n"
                      "/Length %zu\n>>\nstream\n",
                      objects[i].number, p.width, p.height, p.deflated.size());
        out += head;
        out += p.deflated;
        out += "\nendstream\nendobj\n";
    }
    const size_t tableAt = out.size();
    std::string table = pdf.substr(x->tableAt, x->trailerAt - x->tableAt);
    for (const CrossReference::Entry& e : x->objects) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%010zu", placed[e.number]);
        // An offset of more than ten digits would not fit its field and would push the rest of the
        // table out of place.
        if (std::strlen(offset) != 10) return false;
        table.replace(e.at - x->tableAt, 10, offset);
    }
    out += table;
    out.append(pdf, x->trailerAt, x->startAt - x->trailerAt);
    // The old "startxref" and all after it are dropped, since the table itself has moved.
    out += "startxref\n" + std::to_string(tableAt) + "\n%%EOF\n";
    if (!crossReferencesHold(out)) return false;
    pdf = std::move(out);
    return true;
}

}  // namespace pallodex

#include "main/flip/deck/flip_deck.h"

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/cp932.h"
#include "common/listline.h"
#include "common/numfmt.h"
#include "common/user_file.h"
#include "main/flip/deck/deck_lines.h"

namespace flip {
namespace fs = std::filesystem;
using detail::fieldValue;
using detail::startsWith;

const char* const kLayerColumnPatterns[7] = {"0.000", "#0.000", "0.0000E+00", "##0.00",
                                             "##0.0", "##0.00", "0.000"};

namespace {

constexpr int kMaterialType7 = 7;  // the entry that ends a material block (the base)
constexpr int kAccelerationOutput = 3;

// The line of a refusal: the line read last, or none (a line that is missing).
constexpr int kLastLine = -1;
constexpr int kNoLine = 0;

// A refusal raised anywhere in the reading; turned into the error at the top.
struct Refusal {
    std::string message;
    int line = kLastLine;
};

[[noreturn]] void refuse(const std::string& message, int line = kLastLine) {
    throw Refusal{message, line};
}

// The deck cannot be read, and why.
[[noreturn]] void refuseBecause(const std::string& why, int line = kLastLine) {
    refuse(std::string(kDeckUnreadableMessage) + "\n" + why, line);
}

[[noreturn]] void refuseLimit(const std::string& what, long long value) {
    refuseBecause(what + ": " + std::to_string(value));
}

// The deck read forward line by line; a read past its end refuses the deck.
class DeckCursor {
public:
    explicit DeckCursor(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    bool atEnd() const { return m_pos >= m_lines.size(); }
    const std::string& next() {
        if (atEnd()) {
            refuseBecause(m_section.empty()
                              ? std::string("ファイルが途中で終わっています")
                              : "ファイルが「" + m_section + "」の項目の途中で終わっています");
        }
        m_last = &m_lines[m_pos++];
        return *m_last;
    }
    // The line read last ("" before any).
    const std::string& last() const { return m_last ? *m_last : m_empty; }
    void rewind() { m_pos = 0; }
    // Reads on until a line begins with the keyword; false when the deck ends first.
    bool find(std::string_view keyword) {
        while (!atEnd())
            if (startsWith(next(), keyword)) {
                m_section = std::string(keyword);
                return true;
            }
        return false;
    }
    // The keyword line must exist: everything after it is read.
    void findFromStart(std::string_view keyword) {
        rewind();
        if (!find(keyword))
            refuseBecause("「" + std::string(keyword) + "」で始まる行がありません", kNoLine);
    }
    int lineNumber() const { return static_cast<int>(m_pos); }

private:
    std::vector<std::string> m_lines;
    size_t m_pos = 0;
    const std::string* m_last = nullptr;
    const std::string m_empty;
    std::string m_section;  // the keyword of the part being read
};

// A field's text as the deck has it, without its blanks, for a message.
std::string fieldText(std::string_view line, int first, int last) {
    std::string text = common::cp932ToUtf8(detail::columns(line, first, last));
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// An integer field: rounded to the nearest, halves to even; it has to fit a 16-bit integer.
int intField(std::string_view line, int first, int last) {
    const double value = fieldValue(line, first, last);
    const long long v = std::isfinite(value) && std::abs(value) < 1e15
                            ? common::roundHalfEven(value)
                            : std::numeric_limits<long long>::max();
    if (v < -32768 || v > 32767) {
        refuseBecause(std::to_string(first) + "～" + std::to_string(last) + "桁目の値 " +
                      fieldText(line, first, last) + " が整数の範囲(-32768～32767)の外です");
    }
    return static_cast<int>(v);
}

// A value too large for its field (a density of 1E308 times 9.8) refuses the deck.
double displayed(double value, const char* pattern, int line = kLastLine) {
    if (!std::isfinite(value)) refuseBecause("値が大きすぎます", line);
    return common::leadingNumber(common::formatPattern(value, pattern));
}

double unitWeightOf(double density) { return displayed(density * 9.8, "0.0"); }

struct Nodes {
    std::array<double, kMaxNodeNumber + 1> y{};
    static int checked(int node) {
        if (node < 0 || node > kMaxNodeNumber)
            refuseLimit("節点番号が範囲(0～" + std::to_string(kMaxNodeNumber) + ")の外です", node);
        return node;
    }
    double at(int node) const { return y[checked(node)]; }
};

int checkedLayer(int layer) {
    if (layer >= kMaxLayers)
        refuseLimit("層の数が上限(" + std::to_string(kMaxLayers) + ")を超えています", layer + 1);
    return layer;
}

// What a deck gives besides the FLIP data set's own records.
struct DeckValues {
    std::array<std::vector<double>, 7> columns;
    std::array<double, 4> waveCond{};
    std::array<double, project::kFlipNodeRows> elevation{};
    std::int16_t pointCount = 0;
    double outputElevation = 0;
};

// Steps up to the "# for 24" check: n output definitions, one of them an acceleration output.
void checkOutputDefinitions(DeckCursor& deck) {
    deck.find("HIST");
    deck.find("HIST");
    const int n = intField(deck.last(), 11, 20);
    if (n < 1) refuse(kNoOutputDefinitionsMessage);
    deck.findFromStart("# for 24");
    for (int k = 0; k < n; ++k)
        if (intField(deck.next(), 11, 15) == kAccelerationOutput) return;
    refuse(kNoAccelerationOutputMessage);
}

// The first material block: material numbers in layer order and the submerged unit weights.
// Returns the index of the type-7 entry.
int readFirstMaterialBlock(DeckCursor& deck, std::array<int, kMaxNodeNumber + 1>& materials,
                           project::DataSet& set) {
    deck.findFromStart("MATE");
    for (int i = 0;; ++i) {
        const std::string& header = deck.next();
        checkedLayer(i);
        materials[i] = intField(header, 1, 5);
        if (intField(header, 6, 10) == kMaterialType7) {
            set.layers[i].submergedUnitWeight = unitWeightOf(fieldValue(deck.next(), 21, 30)) - 10;
            return i;
        }
        deck.next();
        set.layers[i].submergedUnitWeight = unitWeightOf(fieldValue(deck.next(), 1, 10));
        deck.next();
        deck.next();
    }
}

// The node block, up to the first empty line or the end of the deck. Returns the last node
// number read.
int readNodes(DeckCursor& deck, Nodes& nodes) {
    deck.findFromStart("COOR");
    int last = 0;
    while (!deck.atEnd()) {
        const std::string& line = deck.next();
        if (line.empty()) break;
        last = Nodes::checked(intField(line, 1, 5));
        nodes.y[last] = fieldValue(line, 21, 30);
    }
    return last;
}

// The element block: where each layer begins (its top elevation), how many elements it has,
// and the groundwater marker.
void readElements(DeckCursor& deck, const std::array<int, kMaxNodeNumber + 1>& materials,
                  int baseEntry, const Nodes& nodes, std::array<double, kMaxLayers>& tops,
                  project::DataSet& set) {
    deck.findFromStart("ELEM");
    int i = 1;
    int m0 = 0;
    while (!deck.atEnd()) {
        const std::string& line = deck.next();
        if (startsWith(line, "#")) {
            set.site.groundWaterElevation = nodes.at(intField(deck.next(), 11, 15));
            continue;
        }
        const int m = intField(line, 6, 10);
        const int firstNode = intField(line, 11, 15);
        if (i - 1 <= kMaxNodeNumber && m == materials[i - 1]) {
            const int layer = checkedLayer(i - 1);
            tops[layer] = nodes.at(firstNode);
            set.layers[layer].sublayerThickness = 0;
            ++i;
            m0 = m;
        }
        if (m0 == m) {
            // An element before the first layer has begun belongs to no layer.
            if (i - 2 < 0) refuseBecause("最初の層の材料番号より前に要素があります");
            set.layers[i - 2].sublayerThickness += 1;
        }
        if (m == materials[baseEntry]) break;
    }
}

// The second material block: the layers' properties and the seven layer columns.
int readSecondMaterialBlock(DeckCursor& deck, const std::array<double, kMaxLayers>& tops,
                            project::DataSet& set, DeckValues& values) {
    deck.findFromStart("MATE");
    if (!deck.find("MATE")) refuseBecause("2つ目の「MATE」で始まる行がありません", kNoLine);
    std::vector<std::array<double, 7>> rows;
    std::vector<int> rowLines;  // each layer's header line
    for (int i = 0;; ++i) {
        const std::string& header = deck.next();
        checkedLayer(i);
        rowLines.push_back(deck.lineNumber());
        project::LayerRecord& layer = set.layers[i];
        std::array<double, 7> row{};  // the type-7 row shows 0 for σma', Gma, c and φ
        row[0] = tops[i];
        layer.topElevation = tops[i];
        const bool base = intField(header, 6, 10) == kMaterialType7;
        if (base) {
            const std::string& line = deck.next();
            layer.vs = fieldValue(line, 11, 20);
            row[3] = fieldValue(line, 21, 30);
        } else {
            const std::string& line1 = deck.next();
            row[1] = fieldValue(line1, 1, 10);
            row[2] = fieldValue(line1, 11, 20);
            row[3] = fieldValue(deck.next(), 1, 10);
            const int densityLine = deck.lineNumber();
            deck.next();
            const std::string& line4 = deck.next();
            row[4] = fieldValue(line4, 1, 10);
            row[5] = fieldValue(line4, 11, 20);
            const double ratio = row[2] / row[3];
            if (row[3] == 0 || !std::isfinite(ratio) || ratio < 0) {
                refuseBecause("密度が0か、せん断弾性係数と密度から Vs を求められません",
                              densityLine);
            }
            layer.vs = std::sqrt(ratio);
        }
        layer.unitWeight = unitWeightOf(row[3]);
        row[6] = layer.vs;
        rows.push_back(row);
        if (base) break;
    }
    const int count = static_cast<int>(rows.size());
    for (int c = 0; c < 7; ++c) {
        values.columns[c].assign(count + 1, 0.0);
        for (int i = 0; i < count; ++i)
            values.columns[c][i] = displayed(rows[i][c], kLayerColumnPatterns[c], rowLines[i]);
    }
    return count;
}

void readWaveCard(DeckCursor& deck, DeckValues& values) {
    deck.findFromStart("#---ACCMAX");
    const bool longForm = deck.last() == kLongFormAccMaxCard;
    values.waveCond[0] = fieldValue(deck.next(), 1, 10) * 100;
    values.waveCond[1] = values.waveCond[2] = 0;
    if (longForm) {
        deck.next();
        const std::string& line = deck.next();
        values.waveCond[1] = fieldValue(line, 1, 5);
        values.waveCond[2] = fieldValue(line, 6, 15);
    }
}

// The acceleration output point: the first definition of type 3 with code 1; without one, the
// node on the deck's last line.
int outputNode(DeckCursor& deck) {
    deck.findFromStart("# for 24");
    while (!deck.atEnd()) {
        const std::string& line = deck.next();
        if (intField(line, 11, 15) == kAccelerationOutput && intField(line, 16, 20) == 1) break;
    }
    return intField(deck.last(), 1, 10);
}

void readDeck(DeckCursor& deck, bool keepSpt, project::DataSet& set, DeckValues& values) {
    checkOutputDefinitions(deck);

    std::array<int, kMaxNodeNumber + 1> materials{};
    const int baseEntry = readFirstMaterialBlock(deck, materials, set);

    Nodes nodes;
    const int lastNode = readNodes(deck, nodes);
    if (!keepSpt) set.counts.sptCount = 0;
    const long long bound = common::roundHalfEven(lastNode / 2.0 - 1);
    for (long long k = 0; k <= bound; ++k) values.elevation[k] = nodes.y[k + 1];
    values.pointCount = static_cast<std::int16_t>(common::roundHalfEven(lastNode / 2.0));

    std::array<double, kMaxLayers> tops{};
    readElements(deck, materials, baseEntry, nodes, tops, set);
    set.counts.layerCount =
        static_cast<std::int16_t>(readSecondMaterialBlock(deck, tops, set, values));

    readWaveCard(deck, values);
    values.outputElevation = nodes.at(outputNode(deck));
}

}  // namespace

common::Status readFlipDeck(const fs::path& deckPath, project::ProjectData& data) {
    auto file = common::readUserFile(deckPath);
    if (!file)
        return common::Error{std::string(kDeckUnreadableMessage) + "\n" + file.error().message,
                             deckPath.string(), 0, file.error().detail};
    const std::string_view bytes = common::withoutUtf8Mark(*file);
    if (auto utf16 = common::utf16Reason(bytes, deckPath.filename().string()); !utf16.empty())
        return common::Error{std::string(kDeckUnreadableMessage) + "\n" + utf16, deckPath.string(),
                             0, "UTF-16"};
    DeckCursor deck(common::splitLines(bytes));
    project::DataSet set = data.flip;
    DeckValues values;
    values.elevation = data.flipData.flipElevation;
    values.waveCond = data.flipData.flipWaveCond;
    try {
        readDeck(deck, data.options.keepSoilPropsOnFlipRead, set, values);
    } catch (const Refusal& r) {
        return common::Error{r.message, deckPath.string(),
                             r.line == kLastLine ? deck.lineNumber() : r.line, "deck refused"};
    }
    data.flip = std::move(set);
    project::FlipData& fd = data.flipData;
    fd.flipLayerColumns = std::move(values.columns);
    fd.flipWaveCond = values.waveCond;
    fd.flipElevation = values.elevation;
    fd.flipPointCount = values.pointCount;
    data.options.flipOutputElevation = values.outputElevation;
    return {};
}

}  // namespace flip

/*
 * Reduces the text lines of a deck to the levels, soil rows, base, output point and wave card of a
 * shear column, or returns the first reason why that cannot be done. The order of the steps
 * matters: nodes give the heights, the second material block gives the number of the base
 * material, and the element loop needs that number to know where the column ends. Only then can
 * each node be tied to a level and the output node be looked up among them. Numbers are cut by
 * `columns`, turned into a value by `fieldValue` and rounded by `intField`, so a line that is too
 * short gives an empty field instead of an access past its end.
 */
#include "standins/flip/column_deck.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "common/listline.h"
#include "main/flip/exchange/flip_files.h"

namespace flipstandin {

namespace {

common::Error deckError(const std::string& reason, size_t lineIndex) {
    return common::fail(reason, flip::kDeckFile, static_cast<int>(lineIndex) + 1);
}
common::Error deckError(const std::string& reason) { return common::fail(reason, flip::kDeckFile); }

// `substr` stops at the end of the line, so a line shorter than the key compares unequal. Case and
// leading blanks count: " COOR" does not match "COOR".
bool startsWith(std::string_view line, std::string_view key) {
    return line.substr(0, key.size()) == key;
}

// Ends the node block in `readColumnDeck`. An empty line is blank too, and so is one that holds
// just a carriage return.
bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

// Gives the index of the first match at or after `from`. A `from` beyond the last line gives
// nothing, so a caller may go on with "match + 1" even when the match was the last line.
std::optional<size_t> findLine(const std::vector<std::string>& lines, std::string_view key,
                               size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (startsWith(lines[i], key)) return i;
    return std::nullopt;
}

// A type-7 entry fills `vs` and `density` and leaves `shearModulus` at 0; an entry of another type
// fills `shearModulus` and `density` and leaves `vs` at 0.
struct Material {
    int type = 0;
    double density = 0;
    double shearModulus = 0;
    double vs = 0;  // type 7 only
};

// The second material block: the properties of the dynamic stage, read up to its type-7 entry.
common::Result<std::map<int, Material>> readMaterials(const std::vector<std::string>& lines,
                                                      int& baseMaterial) {
    // The first block is located just so that the search for the second can start below it; its
    // values are not used.
    auto first = findLine(lines, "MATE");
    if (!first) return deckError("「MATE」カードがありません。");
    auto second = findLine(lines, "MATE", *first + 1);
    if (!second) return deckError("2 つ目の「MATE」カード（解析に使う材料特性）がありません。");
    std::map<int, Material> materials;
    size_t i = *second + 1;
    // True when lines i to i + count - 1 all exist: with 100 lines and i = 96, need(4) holds and
    // need(5) does not. It must be asked before a line of the entry is touched.
    auto need = [&](size_t count) { return i + count <= lines.size(); };
    while (true) {
        if (!need(1))
            return deckError(
                "2 つ目の「MATE」カードの材料が、基盤（タイプ 7）の前で終わっています。");
        const std::string& header = lines[i];
        const int number = static_cast<int>(intField(header, 1, 5));
        const int type = static_cast<int>(intField(header, 6, 10));
        Material m;
        m.type = type;
        if (type == 7) {
            if (!need(2)) return deckError("タイプ 7 の材料に特性の行がありません。", i);
            m.vs = fieldValue(lines[i + 1], 11, 20);
            m.density = fieldValue(lines[i + 1], 21, 30);
            // Written as negated comparisons so that a NaN is refused along with zero and negative
            // values.
            if (!(m.vs > 0) || !(m.density > 0))
                return deckError("基盤の材料 " + std::to_string(number) +
                                     "：Vs と密度は正の値でなければなりません。",
                                 i + 1);
            // A number that occurs twice keeps the later entry, so the base replaces a soil
            // material of the same number.
            materials[number] = m;
            baseMaterial = number;
            return materials;
        }
        // A soil entry is a header and four property lines. Gma comes from the first of them and
        // the density from the second; the other two are stepped over, but must be there for the
        // next header to be found.
        if (!need(5)) return deckError("材料の特性の 4 行がそろっていません。", i);
        // Neither value is checked here. A zero or negative one is refused in `readColumnDeck`,
        // and only if an element row of the column uses the material.
        m.shearModulus = fieldValue(lines[i + 1], 11, 20);
        m.density = fieldValue(lines[i + 2], 1, 10);
        materials[number] = m;
        i += 5;
    }
}

common::Result<WaveCard> readWaveCard(const std::vector<std::string>& lines) {
    auto at = findLine(lines, "#---ACCMAX");
    if (!at) return deckError("「#---ACCMAX」カード（入力地震波の条件）がありません。");
    WaveCard card;
    // The whole line must equal the long card, so a prefix is not enough. In the other case
    // `count` and `dt` stay 0, and the time history is written in its binary form.
    card.longForm = lines[*at] == kLongAccMaxCard;
    if (*at + 1 >= lines.size())
        return deckError("「#---ACCMAX」カードに値の行がありません。", *at);
    card.accMax = fieldValue(lines[*at + 1], 1, 10);
    // A negative scale passes; only zero and values that are not finite are refused.
    if (!std::isfinite(card.accMax) || card.accMax == 0)
        return deckError("ACCMAX が 0 です（入力地震波が 0 になります）。", *at + 1);
    if (card.longForm) {
        // The count and time step stand on the third line after the card: with the card at index
        // 50, ACCMAX is at 51 and they are at 53. Index 52 is not read.
        if (*at + 3 >= lines.size())
            return deckError("「#---ACCMAX」カードにデータ数と時間間隔の行がありません。", *at);
        const std::string& line = lines[*at + 3];
        card.count = static_cast<int>(intField(line, 1, 5));
        card.dt = fieldValue(line, 6, 15);
    }
    return card;
}

}  // namespace

// `first` and `last` are both included and `first` must be at least 1: columns 6 to 10 become
// substr(5, 5). The early return is needed because `substr` throws when its start lies beyond the
// end.
std::string_view columns(std::string_view line, size_t first, size_t last) {
    if (first > line.size()) return {};
    return line.substr(first - 1, last - first + 1);
}

double fieldValue(std::string_view line, size_t first, size_t last) {
    return common::leadingNumber(columns(line, first, last));
}

// Goes through the floating-point value, so a whole number written with a decimal point, such as
// "3.0", still reads as 3.
long long intField(std::string_view line, size_t first, size_t last) {
    return common::roundHalfEven(fieldValue(line, first, last));
}

common::Result<ColumnDeck> readColumnDeck(const std::vector<std::string>& lines) {
    ColumnDeck deck;

    // Nodes: levels are the first half of the node numbers, top first.
    auto coor = findLine(lines, "COOR");
    if (!coor) return deckError("「COOR」カード（節点）がありません。");
    std::map<int, const Node*> byNumber;
    for (size_t i = *coor + 1; i < lines.size() && !isBlankLine(lines[i]); ++i) {
        Node n{static_cast<int>(intField(lines[i], 1, 5)), fieldValue(lines[i], 11, 20),
               fieldValue(lines[i], 21, 30)};
        if (n.number < 1 || n.number > kMaxNodeNumber)
            return deckError("節点番号 " + std::to_string(n.number) + " が 1 から " +
                                 std::to_string(kMaxNodeNumber) + " の範囲にありません。",
                             i);
        deck.nodes.push_back(n);
    }
    // The map points into `deck.nodes`, so it is filled only after the last `push_back`, which
    // could have moved the elements. For a repeated number the later node wins.
    for (const Node& n : deck.nodes) byNumber[n.number] = &n;
    if (deck.nodes.empty()) return deckError("節点がありません。", *coor);
    // The number on the last node line sets the size, not the count of lines: a last node 22 means
    // 11 levels, nodes 1 to 11. The minimum of 4 leaves two levels and so at least one soil row.
    const int last = deck.nodes.back().number;
    if (last % 2 != 0 || last < 4)
        return deckError("最後の節点番号 " + std::to_string(last) +
                             "：せん断柱には 4 以上の偶数の節点（1 つの高さに 2 節点）が必要です。",
                         *coor);
    const int levels = last / 2;
    for (int k = 1; k <= levels; ++k) {
        auto it = byNumber.find(k);
        if (it == byNumber.end())
            return deckError("節点 " + std::to_string(k) +
                             "（せん断柱の高さの 1 つ）がありません。");
        deck.levelY.push_back(it->second->y);
    }

    int baseMaterial = 0;
    auto materials = readMaterials(lines, baseMaterial);
    if (!materials) return materials.error();

    // Elements: the row of level j is the element whose first node is j + 1; the element of
    // the type-7 material (the base boundary) closes the block. The base is a dashpot on the
    // last level (two nodes) or an element of its own below the last soil row (four nodes):
    // either way the column ends at the base element's first node, and levels below it move
    // with the base.
    auto elem = findLine(lines, "ELEM");
    if (!elem) return deckError("「ELEM」カード（要素）がありません。");
    // Index j belongs to first node j + 1; an empty entry means that no element has been seen
    // there yet.
    std::vector<std::optional<std::pair<int, int>>> rowElement(levels - 1);  // number, material
    std::vector<size_t> rowLine(levels - 1);
    // Stays at the lowest level if the base element's first node lies outside 2 to `levels`, or if
    // the block ends without a base element.
    int baseLevel = levels;  // 1-based level of the base boundary
    for (size_t i = *elem + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, "#")) {  // groundwater marker on the next line: no element
            ++i;
            continue;
        }
        // The cast is needed because `isalpha` is undefined for negative values, which bytes above
        // 127 become where `char` is signed. A letter in the first column means the next card has
        // begun.
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) break;
        const int material = static_cast<int>(intField(line, 6, 10));
        const long long firstNode = intField(line, 11, 15);
        if (material == baseMaterial) {
            if (firstNode >= 2 && firstNode <= levels) baseLevel = static_cast<int>(firstNode);
            break;
        }
        // The first element to claim a first node keeps it; later ones are ignored. The range test
        // also guards the index, since `rowElement` has `levels` - 1 entries.
        if (firstNode >= 1 && firstNode < levels && !rowElement[firstNode - 1]) {
            rowElement[firstNode - 1] = {static_cast<int>(intField(line, 1, 5)), material};
            rowLine[firstNode - 1] = i;
        }
    }
    // This can only shorten the list, as `baseLevel` lies between 2 and `levels`. With 11 levels
    // and a base element starting at node 9, nine heights and eight rows remain.
    deck.levelY.resize(static_cast<size_t>(baseLevel));
    for (int j = 0; j + 1 < baseLevel; ++j) {
        if (!rowElement[j])
            return deckError("第 1 節点が " + std::to_string(j + 1) + " の要素（せん断柱の上から " +
                             std::to_string(j + 1) + " 番目の要素）がありません。");
        ElementRow row;
        row.elementNumber = rowElement[j]->first;
        row.material = rowElement[j]->second;
        auto m = materials->find(row.material);
        if (m == materials->end() || m->second.type == 7)
            return deckError("要素 " + std::to_string(row.elementNumber) + "：材料 " +
                                 std::to_string(row.material) +
                                 " は 2 つ目の「MATE」カードの土の材料ではありません。",
                             rowLine[j]);
        row.density = m->second.density;
        row.shearModulus = m->second.shearModulus;
        if (!(row.density > 0) || !(row.shearModulus > 0))
            return deckError("材料 " + std::to_string(row.material) +
                                 "：密度と Gma は正の値でなければなりません。",
                             rowLine[j]);
        // Heights 0 and -2.5 give a thickness of 2.5. Refusing zero and negative results keeps
        // `levelY` strictly falling, so the last entry is the lowest point of the column.
        row.thickness = deck.levelY[j] - deck.levelY[j + 1];
        if (!(row.thickness > 0))
            return deckError("節点 " + std::to_string(j + 2) + " が節点 " + std::to_string(j + 1) +
                             " より下にありません。");
        deck.rows.push_back(row);
    }
    deck.baseDensity = materials->at(baseMaterial).density;
    deck.baseVs = materials->at(baseMaterial).vs;

    // Every node stands on a level (the second node column mirrors the first); a node below
    // the base level stands on the base.
    const double baseY = deck.levelY.back();
    for (const Node& n : deck.nodes) {
        int level = -1;
        if (n.number <= levels) {
            // Nodes of the first column go by number, not height: with 11 levels and base level 9,
            // node 5 gets index 4, and nodes 9, 10 and 11 all get index 8.
            level = std::min(n.number, baseLevel) - 1;
        } else {
            // Nodes of the second column go by height, with a small tolerance. One that lies
            // between two levels or above the top matches nothing and is refused below.
            for (int k = 0; k < baseLevel && level < 0; ++k)
                if (std::fabs(deck.levelY[k] - n.y) < 1e-6) level = k;
            if (level < 0 && n.y < baseY) level = baseLevel - 1;
        }
        if (level < 0)
            return deckError("節点 " + std::to_string(n.number) + "（y = " +
                             common::formatGeneral(n.y) + "）がせん断柱のどの高さにもありません。");
        // One entry per node, in the same order, keeps `nodeLevel` parallel to `nodes`; the output
        // search below and `writeNodeMaxima` index both with the same k.
        deck.nodeLevel.push_back(level);
    }

    // The time-history output: the first acceleration definition (type 3) with code 1.
    auto for24 = findLine(lines, "# for 24");
    if (!for24) return deckError("「# for 24」の行（出力の定義）がありません。");
    std::optional<size_t> output;
    // The search runs on to the end of the deck, not just to the next card, and stops at the first
    // line where both fields match.
    for (size_t i = *for24 + 1; i < lines.size() && !output; ++i)
        if (intField(lines[i], 11, 15) == 3 && intField(lines[i], 16, 20) == 1) output = i;
    if (!output)
        return deckError(
            "「# for 24」の後に加速度の出力の定義（タイプ 3、コード 1）がありません。");
    deck.outputNode = static_cast<int>(intField(lines[*output], 1, 10));
    bool found = false;
    for (size_t k = 0; k < deck.nodes.size() && !found; ++k)
        if (deck.nodes[k].number == deck.outputNode) {
            deck.outputLevel = deck.nodeLevel[k];
            found = true;
        }
    if (!found)
        return deckError("出力節点 " + std::to_string(deck.outputNode) + " が節点にありません。",
                         *output);

    auto card = readWaveCard(lines);
    if (!card) return card.error();
    deck.wave = *card;
    deck.stressHistories = findLine(lines, "STRS").has_value();
    return deck;
}

}  // namespace flipstandin

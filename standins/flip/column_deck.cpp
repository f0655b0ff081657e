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

bool startsWith(std::string_view line, std::string_view key) {
    return line.substr(0, key.size()) == key;
}

bool isBlankLine(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t' && c != '\r') return false;
    return true;
}

std::optional<size_t> findLine(const std::vector<std::string>& lines, std::string_view key,
                               size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (startsWith(lines[i], key)) return i;
    return std::nullopt;
}

struct Material {
    int type = 0;
    double density = 0;
    double shearModulus = 0;
    double vs = 0;  // type 7 only
};

// The second material block: the properties of the dynamic stage, read up to its type-7 entry.
common::Result<std::map<int, Material>> readMaterials(const std::vector<std::string>& lines,
                                                      int& baseMaterial) {
    auto first = findLine(lines, "MATE");
    if (!first) return deckError("no \"MATE\" card");
    auto second = findLine(lines, "MATE", *first + 1);
    if (!second) return deckError("no second \"MATE\" card (material properties of the run)");
    std::map<int, Material> materials;
    size_t i = *second + 1;
    auto need = [&](size_t count) { return i + count <= lines.size(); };
    while (true) {
        if (!need(1)) return deckError("second MATE block ends before its type-7 entry (base)");
        const std::string& header = lines[i];
        const int number = static_cast<int>(intField(header, 1, 5));
        const int type = static_cast<int>(intField(header, 6, 10));
        Material m;
        m.type = type;
        if (type == 7) {
            if (!need(2)) return deckError("type-7 material without its property line", i);
            m.vs = fieldValue(lines[i + 1], 11, 20);
            m.density = fieldValue(lines[i + 1], 21, 30);
            if (!(m.vs > 0) || !(m.density > 0))
                return deckError(
                    "base material " + std::to_string(number) + ": Vs and density must be positive",
                    i + 1);
            materials[number] = m;
            baseMaterial = number;
            return materials;
        }
        if (!need(5)) return deckError("material without its four property lines", i);
        m.shearModulus = fieldValue(lines[i + 1], 11, 20);
        m.density = fieldValue(lines[i + 2], 1, 10);
        materials[number] = m;
        i += 5;
    }
}

common::Result<WaveCard> readWaveCard(const std::vector<std::string>& lines) {
    auto at = findLine(lines, "#---ACCMAX");
    if (!at) return deckError("no \"#---ACCMAX\" card (input wave conditions)");
    WaveCard card;
    card.longForm = lines[*at] == kLongAccMaxCard;
    if (*at + 1 >= lines.size())
        return deckError("\"#---ACCMAX\" card without its value line", *at);
    card.accMax = fieldValue(lines[*at + 1], 1, 10);
    if (!std::isfinite(card.accMax) || card.accMax == 0)
        return deckError("ACCMAX is zero: the input wave would be scaled to nothing", *at + 1);
    if (card.longForm) {
        if (*at + 3 >= lines.size())
            return deckError("\"#---ACCMAX\" card without its count and time-step line", *at);
        const std::string& line = lines[*at + 3];
        card.count = static_cast<int>(intField(line, 1, 5));
        card.dt = fieldValue(line, 6, 15);
    }
    return card;
}

}  // namespace

std::string_view columns(std::string_view line, size_t first, size_t last) {
    if (first > line.size()) return {};
    return line.substr(first - 1, last - first + 1);
}

double fieldValue(std::string_view line, size_t first, size_t last) {
    return common::leadingNumber(columns(line, first, last));
}

long long intField(std::string_view line, size_t first, size_t last) {
    return common::roundHalfEven(fieldValue(line, first, last));
}

common::Result<ColumnDeck> readColumnDeck(const std::vector<std::string>& lines) {
    ColumnDeck deck;

    // Nodes: levels are the first half of the node numbers, top first.
    auto coor = findLine(lines, "COOR");
    if (!coor) return deckError("no \"COOR\" card (node block)");
    std::map<int, const Node*> byNumber;
    for (size_t i = *coor + 1; i < lines.size() && !isBlankLine(lines[i]); ++i) {
        Node n{static_cast<int>(intField(lines[i], 1, 5)), fieldValue(lines[i], 11, 20),
               fieldValue(lines[i], 21, 30)};
        if (n.number < 1 || n.number > kMaxNodeNumber)
            return deckError("node number " + std::to_string(n.number) + " outside 1 to " +
                                 std::to_string(kMaxNodeNumber),
                             i);
        deck.nodes.push_back(n);
    }
    for (const Node& n : deck.nodes) byNumber[n.number] = &n;
    if (deck.nodes.empty()) return deckError("node block is empty", *coor);
    const int last = deck.nodes.back().number;
    if (last % 2 != 0 || last < 4)
        return deckError("last node number " + std::to_string(last) +
                             ": a column needs an even count of at least 4 (two nodes a level)",
                         *coor);
    const int levels = last / 2;
    for (int k = 1; k <= levels; ++k) {
        auto it = byNumber.find(k);
        if (it == byNumber.end())
            return deckError("node " + std::to_string(k) + " (a level of the column) is missing");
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
    if (!elem) return deckError("no \"ELEM\" card (element block)");
    std::vector<std::optional<std::pair<int, int>>> rowElement(levels - 1);  // number, material
    std::vector<size_t> rowLine(levels - 1);
    int baseLevel = levels;  // 1-based level of the base boundary
    for (size_t i = *elem + 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (startsWith(line, "#")) {  // groundwater marker on the next line: no element
            ++i;
            continue;
        }
        if (!line.empty() && std::isalpha(static_cast<unsigned char>(line[0]))) break;
        const int material = static_cast<int>(intField(line, 6, 10));
        const long long firstNode = intField(line, 11, 15);
        if (material == baseMaterial) {
            if (firstNode >= 2 && firstNode <= levels) baseLevel = static_cast<int>(firstNode);
            break;
        }
        if (firstNode >= 1 && firstNode < levels && !rowElement[firstNode - 1]) {
            rowElement[firstNode - 1] = {static_cast<int>(intField(line, 1, 5)), material};
            rowLine[firstNode - 1] = i;
        }
    }
    deck.levelY.resize(static_cast<size_t>(baseLevel));
    for (int j = 0; j + 1 < baseLevel; ++j) {
        if (!rowElement[j])
            return deckError("no element whose first node is " + std::to_string(j + 1) +
                             " (element row " + std::to_string(j + 1) + " of the column)");
        ElementRow row;
        row.elementNumber = rowElement[j]->first;
        row.material = rowElement[j]->second;
        auto m = materials->find(row.material);
        if (m == materials->end() || m->second.type == 7)
            return deckError("element " + std::to_string(row.elementNumber) + ": material " +
                                 std::to_string(row.material) +
                                 " is not a soil material of the second MATE block",
                             rowLine[j]);
        row.density = m->second.density;
        row.shearModulus = m->second.shearModulus;
        if (!(row.density > 0) || !(row.shearModulus > 0))
            return deckError(
                "material " + std::to_string(row.material) + ": density and Gma must be positive",
                rowLine[j]);
        row.thickness = deck.levelY[j] - deck.levelY[j + 1];
        if (!(row.thickness > 0))
            return deckError("node " + std::to_string(j + 2) + " does not lie below node " +
                             std::to_string(j + 1));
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
            level = std::min(n.number, baseLevel) - 1;
        } else {
            for (int k = 0; k < baseLevel && level < 0; ++k)
                if (std::fabs(deck.levelY[k] - n.y) < 1e-6) level = k;
            if (level < 0 && n.y < baseY) level = baseLevel - 1;
        }
        if (level < 0)
            return deckError("node " + std::to_string(n.number) +
                             " lies on no level of the column (y = " + std::to_string(n.y) + ")");
        deck.nodeLevel.push_back(level);
    }

    // The time-history output: the first acceleration definition (type 3) with code 1.
    auto for24 = findLine(lines, "# for 24");
    if (!for24) return deckError("no \"# for 24\" line (output definitions)");
    std::optional<size_t> output;
    for (size_t i = *for24 + 1; i < lines.size() && !output; ++i)
        if (intField(lines[i], 11, 15) == 3 && intField(lines[i], 16, 20) == 1) output = i;
    if (!output)
        return deckError("no acceleration output definition (type 3, code 1) after \"# for 24\"");
    deck.outputNode = static_cast<int>(intField(lines[*output], 1, 10));
    bool found = false;
    for (size_t k = 0; k < deck.nodes.size() && !found; ++k)
        if (deck.nodes[k].number == deck.outputNode) {
            deck.outputLevel = deck.nodeLevel[k];
            found = true;
        }
    if (!found)
        return deckError(
            "output node " + std::to_string(deck.outputNode) + " is not in the node block",
            *output);

    auto card = readWaveCard(lines);
    if (!card) return card.error();
    deck.wave = *card;
    deck.stressHistories = findLine(lines, "STRS").has_value();
    return deck;
}

}  // namespace flipstandin

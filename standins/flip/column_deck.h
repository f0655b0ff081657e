#pragma once
// The stand-in's own reader of a FLIP input deck, reduced to a one-dimensional soil column:
// the node and element cards give the levels and the element rows, the second material block
// their density and shear modulus and the base's impedance, the output definitions the node
// whose acceleration goes to the time-history file, the wave card the input wave's form and
// scale. Fields are cut by fixed columns, counted from 1, and read as the number their text
// begins with (blanks ignored, 0 when there is none), as the main program reads the same deck.
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace flipstandin {

inline constexpr int kMaxNodeNumber = 200;

// "#---ACCMAX" card followed by the long form's count and time step.
inline constexpr std::string_view kLongAccMaxCard =
    "#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW";

struct Node {
    int number = 0;
    double x = 0;
    double y = 0;  // elevation (m)
};

// One element row of the column: it hangs from level `row` (its first node) down to the next.
struct ElementRow {
    int elementNumber = 0;
    int material = 0;
    double density = 0;       // t/m3
    double shearModulus = 0;  // Gma, kN/m2
    double thickness = 0;     // m
};

struct WaveCard {
    bool longForm = false;
    double accMax = 0;  // m/s2
    int count = 0;      // long form only
    double dt = 0;      // long form only (s)
};

struct ColumnDeck {
    std::vector<Node> nodes;       // node block in file order
    std::vector<double> levelY;    // elevations of nodes 1 ... N/2, top first
    std::vector<ElementRow> rows;  // levelY.size() - 1 rows, top first
    double baseDensity = 0;        // type-7 entry of the second material block (t/m3)
    double baseVs = 0;             // its shear-wave velocity (m/s)
    int outputNode = 0;            // first output definition of type 3 with code 1
    int outputLevel = 0;           // level index of that node
    std::vector<int> nodeLevel;    // level index of each entry of `nodes`
    WaveCard wave;
    bool stressHistories = false;  // an STRS card asks for element stress histories
};

// Reads the deck's lines (CP932 bytes; only ASCII columns are cut). On failure the error's
// message names the card and the reason, its line the 1-based deck line where known.
common::Result<ColumnDeck> readColumnDeck(const std::vector<std::string>& lines);

// Columns a..b (1-based) of a line; fewer characters when the line is shorter.
std::string_view columns(std::string_view line, size_t first, size_t last);
double fieldValue(std::string_view line, size_t first, size_t last);
long long intField(std::string_view line, size_t first, size_t last);

}  // namespace flipstandin

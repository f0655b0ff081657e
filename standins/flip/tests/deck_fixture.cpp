/*
 * Builds the text of test decks and wave files in fixed-width columns, so that tests vary a few
 * fields of DeckColumn instead of keeping whole files. deckText numbers nodes, elements and
 * materials from the layer list, with levelCount giving the offset between the left and right
 * nodes. The two wave writers take the same samples but scale and lay them out differently. Lines
 * end in CR LF.
 */
#include "standins/flip/tests/deck_fixture.h"

#include <cmath>
#include <cstdio>

#include "common/listline.h"
#include "common/numfmt.h"

namespace flipstandin::testing {

namespace {

// Text longer than w is returned whole, which shifts the columns after it, so values must fit
// their field.
std::string right(const std::string& s, size_t w) {
    return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}
std::string i5(long long v) { return right(std::to_string(v), 5); }
std::string f10(double v, const char* pattern = "0.000") {
    return right(common::formatPattern(v, pattern), 10);
}

}  // namespace

int levelCount(const DeckColumn& deck) {
    int elements = 0;
    for (const Layer& l : deck.layers) elements += l.elements;
    return elements + 1;
}

std::string deckText(const DeckColumn& deck) {
    const int levels = levelCount(deck);
    const int base = static_cast<int>(deck.layers.size()) + 1;  // material of the base
    std::vector<std::string> d;
    d.push_back("# test column");
    d.push_back("COOR");
    // One elevation a level, going down by the element thickness: the default layers give 0, -1,
    // -2, -4, -6, -8.
    std::vector<double> y{deck.top};
    for (const Layer& l : deck.layers)
        for (int e = 0; e < l.elements; ++e) y.push_back(y.back() - l.thickness);
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < levels; ++k)
            d.push_back(i5(side * levels + k + 1) + "     " + f10(side) + f10(y[k]));
    d.push_back("");
    d.push_back("ELEM");
    int element = 1;
    for (size_t m = 0; m < deck.layers.size(); ++m)
        for (int e = 0; e < deck.layers[m].elements; ++e, ++element) {
            // The four nodes run round the element, down the left side and up the right: with 6
            // levels, element 1 has nodes 1, 2, 8, 7.
            d.push_back(i5(element) + i5(static_cast<long long>(m) + 1) + i5(element) +
                        i5(element + 1) + i5(levels + element + 1) + i5(levels + element));
            // The groundwater card sits between the first and second element cards, with zeros in
            // the first two fields, so a reader must not take it for an element.
            if (element == 1) {
                d.push_back("#  groundwater");
                d.push_back(i5(0) + i5(0) + i5(deck.groundwaterNode));
            }
        }
    // After the loop, element is one past the last soil element. This base element joins just the
    // two bottom nodes, 6 and 12 in the default deck.
    d.push_back(i5(element) + i5(base) + i5(levels) + i5(2 * levels));
    d.push_back("");
    // The two blocks differ in layer density, 1.0 lower in the first, and in the HIST value, so
    // reading the wrong block changes the masses.
    for (int block = 0; block < 2; ++block) {
        d.push_back("MATE");
        for (size_t m = 0; m < deck.layers.size(); ++m) {
            const Layer& l = deck.layers[m];
            d.push_back(i5(static_cast<long long>(m) + 1) + i5(1));
            d.push_back(f10(98.0) + f10(l.gma, "0.0"));
            d.push_back(f10(block == 0 ? l.density - 1.0 : l.density));
            d.push_back(f10(0.0));
            d.push_back(f10(0.0, "0.0") + f10(35.0, "0.00"));
        }
        d.push_back(i5(base) + i5(7));
        d.push_back(f10(0.0) + f10(deck.baseVs, "0.0") + f10(deck.baseDensity));
        d.push_back(block == 0 ? "HIST         0" : "HIST         1");
    }
    d.push_back("# for 24");
    d.push_back(right(std::to_string(deck.outputNode), 10) + i5(3) + i5(1));
    if (deck.withWaveCard) {
        // Both headings begin with "#---ACCMAX"; the values below are the same in either form.
        d.push_back(deck.longForm ? "#---ACCMAX-----ACCFA-NWRI------TMST------TMED-IFSW"
                                  : "#---ACCMAX");
        d.push_back(f10(deck.accMax, "0.0000") + f10(1.0) + i5(1));
        d.push_back("#-NSTEP--------DT");
        d.push_back(i5(deck.count) + f10(deck.dt, "0.0000"));
    }
    d.push_back("LOOP" + right(std::to_string(deck.count), 10));
    if (deck.stressCard) d.push_back("STRS               1         3");
    d.push_back("NEXT");
    d.push_back("END");
    std::string text;
    for (const std::string& line : d) text += line + "\r\n";
    return text;
}

std::string longFormWave(const std::vector<double>& samples) {
    // Dividing by the largest magnitude keeps the signs: samples 1 and -2 become 0.50000 and
    // -1.00000. At least one sample must be nonzero.
    double peak = 0;
    for (double s : samples) peak = std::max(peak, std::fabs(s));
    std::string text;
    for (double s : samples) text += common::formatPattern(s / peak, " 0.00000;-0.00000") + "\r\n";
    return text;
}

std::string shortFormWave(const std::vector<double>& samples, double dt, double scale) {
    std::string text = "       1       0" +
                       right(common::formatGeneral(static_cast<double>(samples.size())), 6) +
                       "       0" + right(common::formatPattern(dt, "0.00000000"), 15) + "\r\n";
    text += "    FLIP Ver3.3 TEST\r\n";
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 10; ++k) text += "       0";
        text += "\r\n";
    }
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 5; ++k) text += "     0.00000000";
        text += "\r\n";
    }
    for (size_t i = 0; i < samples.size(); ++i) {
        text += right(common::formatPattern(scale * samples[i], "0.00000000"), 16);
        // A line ends after every fifth sample, so 128 samples fill 25 lines and leave three on a
        // last line without a line end.
        if ((i + 1) % 5 == 0) text += "\r\n";
    }
    return text;
}

}  // namespace flipstandin::testing

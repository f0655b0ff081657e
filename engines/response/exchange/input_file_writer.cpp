/*
 * Builds the text of input.dat in memory from an InputDeck. inputFileText goes through the deck
 * once and appends each record to a Text buffer as soon as it is formed, list records through
 * ListWriter and point depths through PrintLine. The reader takes values by position, so the order
 * of the calls is the file format: moving, adding or dropping one shifts everything behind it.
 */
#include "engines/response/exchange/input_file_writer.h"

#include "common/listline.h"
#include "common/numfmt.h"

namespace dravolt {

namespace {

using common::ListWriter;
using common::PrintLine;

// Line ends are put in as CR LF here, so the finished string has to be stored byte for byte; a
// stream that expands line feeds would double the CR.
struct Text {
    std::string s;
    void line(const std::string& l) {
        s += l;
        s += "\r\n";
    }
    void list(const ListWriter& w) { line(w.str()); }
};

// A sublayer's points: their count, and when there are any one print line of the depths with
// "," between them.
void points(Text& t, const std::vector<double>& depths) {
    t.list(ListWriter().integer(static_cast<long long>(depths.size())));
    if (depths.empty()) return;
    PrintLine p;
    for (size_t k = 0; k < depths.size(); ++k) {
        if (k) p.add(",");
        p.add(depths[k]);
    }
    t.line(p.str());
}

}  // namespace

std::string inputFileText(const InputDeck& deck) {
    Text t;
    const auto ns = static_cast<long long>(deck.sublayers.size());
    // The word is padded to eight characters. The reader takes columns 1 to 4 as the word and 7 to
    // 12 as the number, which leaves columns 9 to 12 for the digits. The point written here
    // overrides the reader's two implied decimals.
    t.line(std::string(deck.shakeMethod ? "SHAKE   " : "RAVEX   ") +
           common::formatPattern(deck.cornerFrequency, "###0.0"));
    // The two point flags come from the same deck fields that decide below whether the depth
    // blocks are written, so flag and block cannot disagree.
    t.list(ListWriter()
               .integer(ns)
               .integer(static_cast<long long>(deck.materials.size()))
               .integer(static_cast<long long>(deck.dampingSets.size()))
               .integer(deck.waveKind)
               .integer(0)
               .integer(deck.accelPoints ? 1 : 0)
               .integer(deck.stressPoints ? 1 : 0)
               .integer(0)
               .real(deck.tolerance));
    t.list(
        ListWriter().integer(deck.backAnalysis ? 1 : 0).integer(deck.noStrainDependence ? 1 : 0));
    for (size_t i = 0; i < deck.sublayers.size(); ++i) {
        const InputSublayer& l = deck.sublayers[i];
        t.list(ListWriter()
                   .real(l.density)
                   .real(l.vs)
                   .real(l.thickness)
                   .integer(static_cast<long long>(i) + 1)
                   .integer(l.dampingSet));
    }
    for (const InputMaterial& m : deck.materials) {
        t.list(ListWriter().real(m.alpha).real(m.beta));
        t.list(ListWriter().integer(m.type));
        // Type 0 writes one value per line, a whole column at a time: three points give three
        // strains, then three ratios, then three dampings. curvePoints goes out as given and is
        // not derived from the vectors. For other types an empty params writes no line at all, not
        // a blank one.
        if (m.type == 0) {
            t.list(ListWriter().integer(m.curvePoints));
            for (const auto* column : {&m.strains, &m.ratios, &m.dampings})
                for (double v : *column) t.list(ListWriter().real(v));
        } else if (!m.params.empty()) {
            ListWriter w;
            for (double v : m.params) w.real(v);
            t.list(w);
        }
    }
    for (const auto& set : deck.dampingSets) {
        t.list(ListWriter().integer(1));
        ListWriter w;
        for (double v : set) w.real(v);
        t.list(w);
    }
    // These loops follow the depth lists, not the sublayers, so a sublayer without points still
    // needs an empty entry, which writes a count of 0.
    if (deck.accelPoints)
        for (const auto& depths : deck.accelDepths) points(t, depths);
    if (deck.stressPoints)
        for (const auto& depths : deck.stressDepths) points(t, depths);
    t.list(ListWriter()
               .integer(deck.periodCount)
               .real(deck.firstPeriod)
               .real(deck.lastPeriod)
               .real(deck.spectrumDamping));
    return t.s;
}

}  // namespace dravolt

/*
 * Turns judged SPT records into grid cells. A result class is the common key: classMark gives its
 * text, classBackground its colour, and judgementRow also uses it to pick the cell that caused a
 * failure and paint it red. The FLIP rows are built from judgementRow and widened afterwards, so
 * both grids share one set of colour rules.
 */
#include "main/liquefaction/result_rows.h"

#include <algorithm>

#include "common/numfmt.h"
#include "main/liquefaction/waveform.h"

namespace liquefaction {

namespace {

const char* const kRegionNumerals[] = {"Ⅰ", "Ⅱ", "Ⅲ", "Ⅳ"};
constexpr Rgb kRegionColours[] = {
    {255, 192, 192}, {255, 255, 192}, {192, 255, 255}, {192, 192, 255}};

std::string number(double value, const char* pattern) {
    return common::formatPattern(value, pattern);
}

// A corrected-N column: empty while it holds the empty marker.
std::string optionalNumber(double value) {
    // The marker is -99; comparing with -90 avoids an exact test on a double.
    return value < -90.0 ? std::string() : number(value, "##0.000");
}

}  // namespace

std::string classMark(int cls, int chartFlag) {
    switch (cls) {
        case -3:
            return "*3";
        case -2:
            return "*2";
        case -1:
            return "-";
        case 1:
        case 2:
        case 3:
        case 4: {
            std::string mark = kRegionNumerals[cls - 1];
            if (chartFlag == 1 && cls <= 2) return std::string("Ⅲ(") + mark + ")";
            return mark;
        }
        // Class 0 ends here, as does a value outside -3..4.
        default:
            return "*1";
    }
}

std::optional<Rgb> classBackground(int cls, int chartFlag) {
    if (cls < 1 || cls > 4) return std::nullopt;
    // Index 2 is the colour of region III, matching the numeral in front of the bracket.
    if (chartFlag == 1 && cls <= 2) return kRegionColours[2];
    return kRegionColours[cls - 1];
}

GridRow judgementRow(int number_, const project::SptRecord& p) {
    GridRow row(12);
    row[0].text = std::to_string(number_);
    row[1].text = number(p.depth, "##0.000");
    row[2].text = number(p.n, "#0.0");
    row[3].text = number(p.overburdenForN, "##0.000");
    row[4].text = number(p.overburdenAtPoint, "##0.000");
    row[5].text = number(p.n65, "##0.000");
    row[6].text = optionalNumber(p.finesCorrectedN);
    row[7].text = optionalNumber(p.addedCorrectedN);
    row[8].text = optionalNumber(p.reCorrectedN);
    row[9].text = number(p.tauMax, "##0.000");
    row[10].text = number(p.equivAcc, "##0.000");
    row[11].text = classMark(p.resultClass, p.chartFlag);
    if (p.resultClass == -3) row[5].textColor = kRedText;
    if (p.resultClass == -2) row[3].textColor = kRedText;
    // Class 0 means no region was found. An N above 30 is then marked as the cause in the three
    // corrected columns, of which the unused ones are blank; otherwise the acceleration is marked.
    if (p.resultClass == 0) {
        if (p.equivN > 30)
            row[6].textColor = row[7].textColor = row[8].textColor = kRedText;
        else
            row[10].textColor = kRedText;
    }
    row[11].background = classBackground(p.resultClass, p.chartFlag);
    return row;
}

std::vector<GridRow> judgementRows(const project::DataSet& set) {
    std::vector<GridRow> rows;
    const int n = project::pointsAboveBase(set, set.counts.judgedSptCount);
    for (int i = 0; i < n; ++i) rows.push_back(judgementRow(i + 1, set.sptRecords[i]));
    return rows;
}

std::vector<GridRow> flipJudgementRows(const project::DataSet& set) {
    std::vector<GridRow> rows;
    // The count indexes the records directly, so it is limited to the table size. Points on or
    // below the base are kept here, unlike in judgementRows.
    const int n = std::clamp<int>(set.counts.judgedSptCount, 0, project::kTableRows);
    for (int i = 0; i < n; ++i) {
        const project::SptRecord& p = set.sptRecords[i];
        GridRow row = judgementRow(i + 1, p);
        const GridCell acc{number(p.sptExtraA, "##0.000"), {}, {}};
        const GridCell strain{number(p.sptExtraB, "##0.000"), {}, {}};
        // Inserting after judgementRow has finished keeps its column numbers valid; the colours
        // move with their cells, and the class goes from column 11 to 13.
        row.insert(row.begin() + kFlipPointAccColumn, {acc, strain});
        rows.push_back(std::move(row));
    }
    return rows;
}

GridRow correctionRow(int number_, const project::SptRecord& p, bool corrected) {
    GridRow row(9);
    row[0].text = std::to_string(number_);
    row[1].text = number(p.depth, "##0.000");
    // Without corrected values, cells 2 to 7 stay blank instead of showing zeros.
    if (corrected) {
        row[2].text = number(p.dr, "#0.000");
        row[3].text = number(p.d1, "##0.000");
        row[4].text = number(p.nef, "##0.0");
        row[5].text = number(p.cAlpha, "##0.000");
        row[6].text = number(p.correctedEquivAcc, "##0.000");
        row[7].text = waveShapeText(p.waveShape);
    }
    row[8].text = classMark(p.correctedClass, p.chartFlag);
    row[8].background = classBackground(p.correctedClass, p.chartFlag);
    return row;
}

}  // namespace liquefaction

/*
 * Builds three soil investigation pictures as lists of text drawing commands, appended in order to
 * the caller's vector: the liquefaction judgement chart, the FL depth chart and the soil column.
 * Each builder reads the working data set, opens with two heading lines, then pushes frame, scale
 * and data. A "K" command places text and takes its wording from the very next line, so the two
 * must be pushed together. Both charts share the circle and triangle markers and the region
 * colours: circles show the result to be reported, triangles the uncorrected one when both are
 * drawn. Failed checks leave by exception, with the lines pushed so far still in the vector.
 */
#include "main/reports/liquefaction_drawings.h"

#include <cmath>
#include <stdexcept>

#include "main/project/caltool.h"
#include "main/reports/report_files.h"

namespace reports {

namespace {

using project::ProjectData;
using project::SptRecord;

constexpr double kPi = 3.14159265358979;

std::string f4(double v) { return pattern(v, "0000"); }
// The trailing blank lets formatted fields be joined directly; a caller of f4 has to supply its
// own blank.
std::string f4s(double v) { return pattern(v, "0000 "); }
std::string f3(double v) { return pattern(v, "0.000"); }

// A text right-aligned in a drawing field; a text wider than its field has no place there.
std::string padStrict(int width, const std::string& text) {
    if (sjisColumns(text) > width) throw std::domain_error("text wider than its field");
    return project::padLeft(width, text);
}

const project::DataSet& set(const ProjectData& data) { return data.working; }

int judgedCount(const ProjectData& data) {
    // The rows count from 0, so the check is made on the last index, n - 1.
    const int n = set(data).counts.judgedSptCount;
    requireIndex(n - 1, project::kTableRows, "judged SPT points");
    return n;
}

// The judgement chart and the FL markers stop at this count, while the FL lines and the soil
// column run over the whole judged count.
int listedCount(const ProjectData& data) {
    const int n = judgedCount(data);
    if (n <= 0) return 0;
    // The layer count is checked before pointsAboveBase works on the set; with no judged points
    // neither is reached.
    requireIndex(set(data).counts.layerCount - 1, project::kTableRows, "layer count");
    return project::pointsAboveBase(set(data), n);
}

// ---- markers shared by both charts -------------------------------------------------------

std::string vertex(double cx, double cy, double r, double degrees) {
    // The angle starts on the positive y axis, so 0 degrees gives (cx, cy + r) and 90 degrees
    // gives (cx + r, cy).
    const double t = degrees / 180 * kPi;
    return f4s(cx + r * std::sin(t)) + f4s(cy + r * std::cos(t));
}

void circle(std::vector<std::string>& out, const std::string& header, double cx, double cy) {
    out.push_back(header);
    // Steps of 30 from 0 to 360 give 13 vertices, the last repeating the first to close the shape.
    // The "D 13" in the header states this number, so a change of step must change both.
    for (int d = 0; d <= 360; d += 30) out.push_back(vertex(cx, cy, 25, d));
    out.push_back("A " + f4s(cx) + f4s(cy) + "25 3");
}

void triangle(std::vector<std::string>& out, const std::string& header, double cx, double cy) {
    out.push_back(header);
    // Four vertices, matching the "D 04" of the header, with the first repeated to close. For
    // radius 30 the corners lie at (cx, cy - 30), (cx - 26, cy + 15) and (cx + 26, cy + 15), so
    // the tip points to smaller y, which is the shallower side on the FL chart.
    for (int d : {180, 300, 60, 180}) out.push_back(vertex(cx, cy, 30, d));
    // The filled shape is followed by its three sides as separate lines, as the circle is followed
    // by its "A" command.
    const int sides[3][2] = {{180, 300}, {300, 60}, {60, 180}};
    for (const auto& s : sides) {
        out.push_back("L " + vertex(cx, cy, 30, s[0]) + vertex(cx, cy, 30, s[1]) + " 0 3");
    }
}

enum class Colour { Red, Yellow, Cyan, Blue, Black };

// The command opens with the vertex count that circle() or triangle() then pushes, so the flag
// must match the shape that follows. Triangles take their own fill for a colour, which keeps them
// apart from circles of the same class; only black is the same for both.
std::string header(bool isCircle, Colour c) {
    const char* fill = "";
    switch (c) {
        case Colour::Red:
            fill = isCircle ? "0xFF0000" : "0xED9564";
            break;
        case Colour::Yellow:
            fill = isCircle ? "0xFFFF00" : "0xa37600";
            break;
        case Colour::Cyan:
            fill = isCircle ? "0x00FFFF" : "0x00a0ab";
            break;
        case Colour::Blue:
            fill = isCircle ? "0x0000FF" : "0x0e0b9e";
            break;
        case Colour::Black:
            fill = "0x000000";
            break;
    }
    return std::string(isCircle ? "D 13" : "D 04") + " 0 0 0x000000 1 " + fill + " 1";
}

void marker(std::vector<std::string>& out, bool isCircle, Colour c, double cx, double cy) {
    if (isCircle) {
        circle(out, header(true, c), cx, cy);
    } else {
        triangle(out, header(false, c), cx, cy);
    }
}

// Colour of a judged region; a set chart flag turns regions I and II into III.
Colour regionColour(int cls, int chartFlag) {
    if (cls == 4) return Colour::Red;
    if (cls == 3 || ((cls == 1 || cls == 2) && chartFlag != 0)) return Colour::Yellow;
    if (cls == 2) return Colour::Cyan;
    // Class 1 without the flag ends here, and so would a class outside 1 to 4. The callers
    // therefore deal with class 0 and negative classes before asking for a colour.
    return Colour::Blue;
}

}  // namespace

// The FLIP switch decides which of two separate options counts. The result makes both charts
// choose between a single uncorrected drawing and the corrected one.
bool waveformEffect(const ProjectData& data) {
    return data.switches.flipSw ? data.options.flipWaveformCorrection
                                : data.options.waveformCorrection;
}

int judgedPointCount(const ProjectData& data) { return judgedCount(data); }

int listedPointCount(const ProjectData& data) { return listedCount(data); }

// ---- judgement chart ---------------------------------------------------------------------

void judgementChartLines(const std::vector<ChartMark>& marks, bool waveform, bool overlay,
                         std::vector<std::string>& out) {
    // The frame spans x 300 to 3300 for 0 to 600 gal and y 3100 up to 100 for N 0 to 30, the same
    // scale as the points below. The sloping lines are the region boundaries on that scale: the
    // corner at (0800, 2400) is 100 gal, 300 + 100 / 600 * 3000, and N 7, 3100 - 7 / 30 * 3000. A
    // change of scale must move these lines too.
    static const char* const fixed[] = {"L 0300 0100 3300 0100 0 3",  "L 0300 3100 3300 3100 0 3",
                                        "L 0300 0100 0300 3100 0 3",  "L 3300 0100 3300 3100 0 3",
                                        "L 0300 0600 3300 0600 1 1",  "L 0300 1100 3300 1100 1 1",
                                        "L 0300 1600 3300 1600 1 1",  "L 0300 2100 3300 2100 1 1",
                                        "L 0300 2600 3300 2600 1 1",  "L 0800 0100 0800 3100 1 1",
                                        "L 1300 0100 1300 3100 1 1",  "L 1800 0100 1800 3100 1 1",
                                        "L 2300 0100 2300 3100 1 1",  "L 2800 0100 2800 3100 1 1",
                                        "K 0100 1700 0100 0100 90 3", "等 価 Ｎ 値",
                                        "K 1300 3400 0100 0100 00 3", "等価加速度 (gal)",
                                        "K 0150 0150 0100 0100 00 3", "30",
                                        "K 0150 0650 0100 0100 00 3", "25",
                                        "K 0150 1150 0100 0100 00 3", "20",
                                        "K 0150 1650 0100 0100 00 3", "15",
                                        "K 0150 2150 0100 0100 00 3", "10",
                                        "K 0150 2650 0100 0100 00 3", "5",
                                        "K 0150 3150 0100 0100 00 3", "0",
                                        "K 0250 3250 0100 0100 00 3", "0",
                                        "K 0750 3250 0100 0100 00 3", "100",
                                        "K 1250 3250 0100 0100 00 3", "200",
                                        "K 1750 3250 0100 0100 00 3", "300",
                                        "K 2250 3250 0100 0100 00 3", "400",
                                        "K 2750 3250 0100 0100 00 3", "500",
                                        "K 3250 3250 0100 0100 00 3", "600",
                                        "L 0300 3100 0630 2400 00 3", "L 0630 2400 1965 0600 00 3",
                                        "L 1965 0600 3300 0600 00 3", "L 0300 3100 0800 2400 00 3",
                                        "L 0800 2400 1800 1500 00 3", "L 1800 1500 3300 1500 00 3",
                                        "L 0300 3100 1050 2400 00 3", "L 1050 2400 2550 1500 00 3",
                                        "K 2500 0400 0100 0100 00 3", "Ⅳ",
                                        "K 2500 1100 0100 0100 00 3", "Ⅲ",
                                        "K 1700 1900 0100 0100 00 3", "Ⅱ",
                                        "K 2500 2500 0100 0100 00 3", "Ⅰ"};
    out.push_back(judgementChartDrawing(false));  // the FLIP drawing too
    out.push_back("46,34");
    for (const char* line : fixed) out.push_back(line);

    // before: pass 1 of the corrected chart (triangles, no labels).
    auto pass = [&](bool corrected, bool isCircle, bool labelled) {
        for (const ChartMark& r : marks) {
            // Correction replaces the class and the acceleration but not N, so the two marks of
            // one point differ only sideways.
            const int cls = corrected ? r.correctedClass : r.resultClass;
            if (cls < 0) continue;
            const double stored = corrected ? r.correctedEquivAcc : r.equivAcc;
            double n = r.equivN, a = stored;
            // Values beyond the scale are drawn just outside the frame: N 30.5 gives y 50 against
            // the edge at 100, and 605 gal gives x 3325 against the edge at 3300. Both substitutes
            // stay above their limits, so the colour tests below still recognise such a point.
            if (n > 30) n = 30.5;
            if (a > 600) a = 605;
            const double x = a / 600 * 3000 + 300;
            const double y = 3100 - n / 30 * 3000;
            // A point whose N is zero, negative or not a number gets neither marker nor label.
            if (!(n > 0)) continue;
            // A point on a region boundary inside the frame has no region colour: it is drawn
            // like a point beyond the chart.
            Colour c = Colour::Black;
            // The order of the tests matters: N above 30 is red even for class 0 or an
            // acceleration beyond the scale, and only the remaining points can turn black.
            if (n > 30) {
                c = Colour::Red;
            } else if (a > 600 || cls == 0) {
                c = Colour::Black;
            } else {
                c = regionColour(cls, r.chartFlag);
            }
            marker(out, isCircle, c, x, y);
            if (!labelled) continue;
            double xl = x + 30;
            // When correction lowered the acceleration, the label moves to the left of the marker.
            // Classes 1 and 2 move further because their label may carry the "(Ⅲ)" suffix. The
            // comparison uses the stored accelerations, not the limited one.
            if (corrected && r.correctedEquivAcc < r.equivAcc) {
                xl = (cls == 1 || cls == 2) ? x - 200 : x - 80;
            }
            out.push_back("K " + f4s(xl) + f4s(y + 30) + "0070 0070 00 3");
            out.push_back(pattern(r.number, "0") +
                          (r.chartFlag != 0 && (cls == 1 || cls == 2) ? "(Ⅲ)" : ""));
        }
    };
    if (!waveform) {
        pass(false, true, true);
    } else {
        // The uncorrected triangles go in first and without labels, so a point's number is written
        // only once, beside its corrected circle.
        if (overlay) pass(false, false, false);
        pass(true, true, true);
        if (overlay) {
            // The legend stands at x 3500, to the right of the frame edge at 3300.
            circle(out, header(true, Colour::Red), 3500, 300);
            out.push_back("K 3600 0350 0100 0100 00 3");
            out.push_back("補正後");
            triangle(out, header(false, Colour::Red), 3500, 200);
            out.push_back("K 3600 0250 0100 0100 00 3");
            out.push_back("補正前");
        }
    }
}

void judgementChartLines(const ProjectData& data, std::vector<std::string>& out) {
    const int listed = listedCount(data);
    const auto& rows = set(data).sptRecords;
    std::vector<ChartMark> marks;
    for (int i = 0; i < listed; ++i) {
        const SptRecord& r = rows[i];
        // The number is the row position plus 1, so points left out of the drawing leave a gap and
        // the others keep their numbers.
        marks.push_back({i + 1, r.equivN, r.equivAcc, r.correctedEquivAcc, r.resultClass,
                         r.correctedClass, r.chartFlag != 0});
    }
    // Option value 0 asks for the uncorrected result as well; it has an effect only when the
    // waveform correction applies.
    judgementChartLines(marks, waveformEffect(data), data.options.liqChartPrintOption == 0, out);
}

// ---- FL depth chart ------------------------------------------------------------------------

void flChartLines(const ProjectData& data, std::vector<std::string>& out) {
    const int judged = judgedCount(data);
    const auto& rows = set(data).sptRecords;
    const bool waveform = waveformEffect(data);
    const bool overlay = data.options.liqChartPrintOption == 0;

    // A shallow or negative last depth still gets a chart of 10 m instead of a zero scale.
    double dc = std::floor((rows[judged - 1].depth + 9.999) / 10) * 10;
    // The chart depth goes up to the next 10 m: a last depth of 18.3 gives floor(28.299 / 10) * 10
    // = 20, and 20 stays 20. The negated test also catches a depth that is not a number.
    if (!(dc >= 10)) dc = 10;
    // FL 0 to 2 spans x 300 to 1900, so FL 1 falls on the grid line at 1100. Depth 0 to dc spans y
    // 100 to 3100.
    auto xOf = [](double v) { return v / 2 * 1600 + 300; };
    auto yOf = [&](double d) { return d / dc * 3000 + 100; };

    out.push_back(flChartDrawing(false));  // the FLIP drawing too
    out.push_back("46,34");
    for (const char* line : {"L 0300 0100 0300 3100 0 3",
                             "L 1900 0100 1900 3100 0 3",
                             "L 0300 0100 1900 0100 0 3",
                             "L 0300 3100 1900 3100 0 3",
                             "L 0700 0100 0700 3100 1 1",
                             "L 1100 0100 1100 3100 1 1",
                             "L 1500 0100 1500 3100 1 1",
                             "K 1000 3400 0100 0100 00 3",
                             "FL値",
                             "K 0275 3250 0100 0100 00 3",
                             "0",
                             "K 0650 3250 0100 0100 00 3",
                             "0.5",
                             "K 1075 3250 0100 0100 00 3",
                             "1",
                             "K 1450 3250 0100 0100 00 3",
                             "1.5",
                             "K 1875 3250 0100 0100 00 3",
                             "2",
                             "K 0100 1700 0100 0100 90 3",
                             "深度 (m)"}) {
        out.push_back(line);
    }
    // The bottom line belongs to the frame and is left out here: for 20 m the grid lines are at 5,
    // 10 and 15.
    for (double k = 5; k <= dc - 1; k += 5) {
        out.push_back("L 0300 " + f4(yOf(k)) + " 1900 " + f4(yOf(k)) + " 1 1");
    }
    // Unlike the grid lines, the figures include both ends, for 20 m from 0 to 20. They sit 50
    // past their line, as on the judgement chart.
    for (double k = 0; k <= dc; k += 5) {
        out.push_back("K 0150 " + f4(yOf(k) + 50) + " 0100 0100 00 3");
        out.push_back(project::padLeft(2, general(k)));
    }

    auto value = [&](const SptRecord& r, bool corrected) {
        return corrected ? r.flCorrected : r.fl;
    };
    auto cls = [&](const SptRecord& r, bool corrected) {
        return static_cast<int>(corrected ? r.correctedClass : r.resultClass);
    };
    // An FL above 1.5 puts a point on the line even if it is excluded or has no class from 1
    // upwards.
    auto onLine = [&](const SptRecord& r, bool corrected) {
        return (!r.excluded && cls(r, corrected) >= 1) || value(r, corrected) > 1.5;
    };
    // Joins each point on the line to the next one that qualifies and passes over those between:
    // if the second of three points does not qualify, one segment runs from the first to the
    // third. When no later point qualifies the line ends.
    auto lines = [&](bool corrected, const char* tail) {
        for (int i = 0; i + 1 < judged; ++i) {
            if (!onLine(rows[i], corrected)) continue;
            int j = i + 1;
            while (j < judged && !onLine(rows[j], corrected)) ++j;
            if (j >= judged) return;
            out.push_back("L " + f4s(xOf(value(rows[i], corrected))) + f4s(yOf(rows[i].depth)) +
                          f4s(xOf(value(rows[j], corrected))) + f4s(yOf(rows[j].depth)) + tail);
        }
    };
    auto markers = [&](bool corrected, bool isCircle) {
        const int listed = listedCount(data);
        for (int i = 0; i < listed; ++i) {
            const SptRecord& r = rows[i];
            const double v = value(r, corrected);
            const int c = cls(r, corrected);
            // Drops negative values and values that are not numbers before they reach the scale.
            if (!(v >= 0)) continue;
            Colour colour;
            // Class 0 is drawn only when FL is above 1.5, and then in red; with an FL of 1.2 it
            // gets no marker, whereas the judgement chart shows class 0 in black.
            if (c >= 1 && c <= 4) {
                colour = regionColour(c, r.chartFlag);
            } else if (c == 0 && v > 1.5) {
                colour = Colour::Red;
            } else {
                continue;
            }
            marker(out, isCircle, colour, xOf(v), yOf(r.depth));
        }
    };

    if (!waveform) {
        lines(false, " 0 1 0xFF0000");
        markers(false, true);
        return;
    }
    // Lines go in before markers, and uncorrected before corrected. Blue marks the uncorrected
    // line only here; without correction the single line is red. The legend below repeats these
    // colours.
    if (overlay) lines(false, " 0 1 0x0000FF");
    lines(true, " 0 1 0xFF0000");
    if (overlay) markers(false, false);
    markers(true, true);
    if (overlay) {
        out.push_back("L 2100 300 2300 300 0 1 0xFF0000");
        circle(out, header(true, Colour::Red), 2200, 300);
        out.push_back("K 2400 0350 0100 0100 00 3");
        out.push_back("補正後");
        out.push_back("L 2100 200 2300 200 0 1 0x0000FF");
        triangle(out, header(false, Colour::Red), 2200, 200);
        out.push_back("K 2400 0250 0100 0100 00 3");
        out.push_back("補正前");
    }
}

// ---- soil column ---------------------------------------------------------------------------

void soilColumnLines(const ProjectData& data, std::vector<std::string>& out) {
    const auto& s = set(data);
    const int judged = judgedCount(data);
    const int layers = s.counts.layerCount;
    requireIndex(layers - 1, project::kTableRows, "layer count");
    const auto& rows = s.sptRecords;
    const double dlast = rows[judged - 1].depth;
    const double top0 = s.layers[0].topElevation;
    // Pushes the position and its wording as the inseparable pair that a "K" command needs.
    auto text = [&](const std::string& k, double y, const std::string& t) {
        out.push_back("K " + k + " " + f4(y) + " 70 70 0 1");
        out.push_back(t);
    };
    auto box = [&](const std::string& x1, double y1, const std::string& x2, double y2) {
        out.push_back("Q " + x1 + " " + f4s(y1) + x2 + " " + f4s(y2) + "0 1");
    };

    out.push_back(soilColumnDrawing(false));  // the FLIP drawing too
    // The second figure grows with the last depth, 18.3 m giving floor(23.3) + 1 = 24, where the
    // two charts use a fixed 34.
    out.push_back("46," + numberItem(std::floor(dlast + 5) + 1));
    for (const char* q :
         {"Q 0000 0000 0400 0300 0 1", "Q 0400 0000 0800 0300 0 1", "Q 0800 0000 1200 0300 0 1",
          "Q 1200 0000 1600 0300 0 1", "Q 1600 0000 1800 0300 0 1", "Q 1800 0000 2200 0300 0 1",
          "Q 2200 0000 2400 0300 0 1", "Q 2400 0000 2800 0300 0 1", "Q 2800 0000 3200 0300 0 1"}) {
        out.push_back(q);
    }
    const std::pair<const char*, const char*> heads[] = {
        {"0000", "  地下水位"}, {"0400", "  地盤標高"}, {"0800", "  空中重量"},
        {"1200", "  水中重量"}, {"1600", "  No"},       {"1800", "    深度"},
        {"2200", "  N値"},      {"2400", "   細粒分"}};
    for (const auto& [x, t] : heads) text(x, 120, t);
    text("2400", 200, " 含有率(%)");
    text("2800", 120, "  塑性指数");
    const std::pair<const char*, const char*> units[] = {
        {"0000", "    (m)"},   {"0400", "    (m)"}, {"0800", "  (kN/m3)"},
        {"1200", "  (kN/m3)"}, {"1800", "    (m)"}, {"2800", "     IP"}};
    for (const auto& [x, t] : units) text(x, 200, t);

    double prev = 0, y = 0;
    for (int i = 0; i < judged; ++i) {
        const SptRecord& r = rows[i];
        // One metre is 100 units, and the table head takes the first 300: a depth of 12.5 m is
        // drawn at y 1550.
        y = r.depth * 100;
        // Point numbers of 100 and 101 are written whole rather than failing the chapter.
        const std::string cells[5][4] = {
            {"1600", "1800", "1600", "  " + project::padLeft(2, pattern(i + 1, "0"))},
            {"1800", "2200", "1800", " " + padStrict(9, f3(r.depth))},
            {"2200", "2400", "2160", " " + padStrict(5, pattern(r.n, "0.0"))},
            {"2400", "2800", "2400", " " + padStrict(9, f3(r.fc))},
            {"2800", "3200", "2800", " " + padStrict(9, f3(r.ip))}};
        for (const auto& c : cells) {
            // The box reaches from the previous point's depth, or the surface for the first, down
            // to this one, with the values written at its lower edge. This relies on rows ordered
            // by depth.
            box(c[0], prev + 300, c[1], y + 300);
            text(c[2], y + 300, c[3]);
        }
        prev = y;
    }

    prev = 0;
    text("0400", 300, " " + padStrict(9, f3(top0)));
    for (int k = 0; k < layers; ++k) {
        const auto& layer = s.layers[k];
        // Layer 0 always fails this test, since its top is top0 itself. That is what keeps the
        // index k - 1 below from going under 0.
        if (!(layer.topElevation < top0)) continue;
        y = (top0 - layer.topElevation) * 100;
        bool done = false;
        // The first layer top at or below the last depth closes the columns at that depth, with
        // the elevation in brackets and a note. Comparing whole centimetres lets a top at 20.002 m
        // count as reaching a last depth of 20.005 m.
        if (std::floor(y) >= std::floor(dlast * 100)) {
            y = dlast * 100;
            done = true;
            box("0400", prev + 300, "0800", y + 300);
            text("0400", y + 300, " (" + padStrict(8, f3(top0 - dlast)) + ")");
            text("0400", y + 380, "※()内の標高は最終深度" + f3(dlast) + "mの地盤標高を示す。");
        } else {
            box("0400", prev + 300, "0800", y + 300);
            text("0400", y + 300, " " + padStrict(9, f3(layer.topElevation)));
        }
        // A layer's top is the bottom of the one above, so the box that ends here carries the unit
        // weights of layer k - 1.
        const auto& above = s.layers[k - 1];
        box("0800", prev + 300, "1200", y + 300);
        text("0800", y + 300, " " + padStrict(9, f3(above.unitWeight)));
        box("1200", prev + 300, "1600", y + 300);
        text("1200", y + 300, " " + padStrict(9, f3(above.submergedUnitWeight)));
        prev = y;
        // Deeper layers are not drawn, because the columns already end at the last depth.
        if (done) break;
    }

    if (s.site.sptOwnSurface != 0) {
        const double ys = (top0 - s.site.sptGroundElevation) * 100 + 300;
        out.push_back("L 0400 " + f4(ys) + " 0800 " + f4(ys) + " 1 1");
        // Here y is still the lower edge of the last box drawn by the layer loop, or by the point
        // loop if no layer lay below the surface. The offset of 450 keeps this note under the one
        // at 380.
        text("0400", y + 450,
             "※等価N値を算定する際の地盤高 =" + padStrict(8, f3(s.site.sptGroundElevation)) + "m");
    }

    const double gw = s.site.groundWaterElevation;
    // With the ground at 3.0 and the water at 1.5, yw is 450 and the column is split there. Water
    // at or above the ground leaves one undivided box with the elevation in brackets.
    if (top0 > gw) {
        const double yw = (top0 - gw) * 100 + 300;
        box("0000", 300, "0400", yw);
        text("0000", yw, " " + padStrict(9, f3(gw)));
        // The water level symbol is a triangle with its tip on the level, followed by three bars
        // that get shorter downwards.
        out.push_back("L 0060 " + f4(yw) + " 0030 " + f4(yw - 30) + " 0 1");
        out.push_back("L 0060 " + f4(yw) + " 0090 " + f4(yw - 30) + " 0 1");
        out.push_back("L 0030 " + f4(yw - 30) + " 0090 " + f4(yw - 30) + " 0 1");
        out.push_back("L 0030 " + f4(yw + 10) + " 0090 " + f4(yw + 10) + " 0 1");
        out.push_back("L 0040 " + f4(yw + 20) + " 0080 " + f4(yw + 20) + " 0 1");
        out.push_back("L 0050 " + f4(yw + 30) + " 0070 " + f4(yw + 30) + " 0 1");
        box("0000", yw, "0400", dlast * 100 + 300);
    } else {
        box("0000", 300, "0400", dlast * 100 + 300);
        text("0000", 400, " (" + padStrict(7, f3(gw)) + ")");
    }
}

}  // namespace reports

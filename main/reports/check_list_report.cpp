/*
 * Turns the working data into the checklist text and then cuts that text into numbered pages.
 * CheckList gathers the lines section by section in one vector; writeCheckListReport stores them
 * as a text file, reads this file back, and writes the chapter with one reference for each page
 * file it creates. The order is fixed: the text must be on disk before the pages are cut from it.
 * Optional sections leave out their heading too when they have nothing to say.
 */
#include "main/reports/check_list_report.h"

#include <algorithm>
#include <cstdio>

#include "common/cp932.h"
#include "main/analysis/ground_period.h"
#include "main/project/caltool.h"
#include "main/reports/report_files.h"

namespace reports {

namespace {

using project::ProjectData;
namespace fs = std::filesystem;

const char* const kText = "chk_list.tmp";
const char* const kChapter = kCheckListChapter;

// A label filled with blanks to 29 Shift-JIS columns.
std::string label29(const std::string& words) {
    const int cols = sjisColumns(words);
    // The max keeps a label wider than 29 columns from giving a negative count, which would become
    // a huge size in the string constructor. Such a label gets no blanks and its value follows at
    // once.
    return words + std::string(std::max(0, 29 - cols), ' ');
}

std::string f3(double v) { return pattern(v, "0.000"); }

// A table value right-aligned in its column; a wider value is written whole.
std::string cell(int width, double v, const char* pat) {
    return project::padLeft(width, pattern(v, pat));
}

// Builds the text once for one project. The sections append to m_out in the order lines() calls
// them, and that is the order on paper. Only references to the data are kept, so the project must
// outlive the object. Table values come from the working set; the FLIP set is not read.
class CheckList {
public:
    explicit CheckList(const ProjectData& data) : m_data(data), m_set(data.working) {}

    std::vector<std::string> lines() {
        basic();
        soil();
        curves();
        liquefaction();
        inputWave();
        // A member is not moved by a plain return, so the move is spelled out. It gives the
        // collected lines away: call lines() once for each object.
        return std::move(m_out);
    }

private:
    void item(const std::string& words, const std::string& value, const std::string& unit = {}) {
        m_out.push_back(label29(words) + value + unit);
    }

    void basic() {
        const auto& o = m_data.options;
        const auto& c = m_set.conditions;
        m_out.push_back("【基本条件】");
        item("◎業務名称", userText(o.jobName));
        // A method other than 0 or 1 still gets its line, with an empty value.
        item("◎解析方法", o.analysisMethod == 0   ? "SHAKE互換"
                          : o.analysisMethod == 1 ? "RAVEX互換"
                                                  : "");
        item("◎液状化の判定", o.judgeLiquefaction ? "判定する" : "判定しない");
        if (o.judgeLiquefaction) {
            item("  ◇地震動波形の影響を考慮", o.waveformCorrection ? "考慮する" : "考慮しない");
        }
        item("◎設計震度の算出", o.calculateKh ? "算出する" : "算出しない");
        // The structure details depend on both switches: standard 0 leads to the port types,
        // standard 1 to the fishing quay and only when fishingStructure is 1. Other combinations
        // write just the line above.
        if (o.calculateKh && o.designStandard == 0) portStructure();
        if (o.calculateKh && o.designStandard == 1 && c.fishingStructure == 1) fishingQuay();
        item("◎入力する加速度波形の補正",
             o.applySmacFilter ? "SMAC-B2相当波に補正する" : "補正しない");
        if (o.outputAtElevation) {
            item("◎出力する加速度波形", "任意位置(" + f3(o.outputElevation) + "m)");
            item("  ◇波形のタイプ", o.outputWave2E ? "2E波" : "E+F（観測波）");
        } else {
            item("◎出力する加速度波形", "地表面");
        }
        m_out.push_back("");
    }

    // The first index picks the quantity, the second the slot of a structure group;
    // portStructure() holds the mapping from type to slot.
    double param(int p, int slot) const { return m_set.conditions.structParams[p][slot]; }

    // Tb and Tu of a slot: the stored values, or those of the period tables.
    std::pair<double, double> periods(int slot) const {
        // With periodFromGround set, the slot has no influence: the pair is computed from the
        // project, selector 0 for Tb and 1 for Tu. Callers unpack the pair in this order.
        if (!m_set.conditions.periodFromGround) {
            return {param(project::kParamTb, slot), param(project::kParamTu, slot)};
        }
        return {analysis::groundPeriod(m_data, 0), analysis::groundPeriod(m_data, 1)};
    }

    // The periods are passed in rather than looked up here, so that a caller can choose between
    // periods() and the stored values. The label of Tu varies with the structure, the other three
    // labels are fixed.
    void wallLines(int slot, const char* tuWords, double tb, double tu) {
        item("  ◇壁高", f3(param(project::kParamH, slot)), "(m)");
        item("  ◇背後地盤の固有周期", f3(tb), "(s)");
        item(tuWords, f3(tu), "(s)");
        item("  ◇許容される変形量", f3(param(project::kParamDa, slot)), "(cm)");
    }

    // Writes the structure's name and then the lines its type needs. Types 1 and 4 read slot 1,
    // types 2, 3 and 9 slot 0, type 5 slot 2, type 7 slot 3 and type 8 slot 4. Type 0 has residual
    // deformation and friction mat instead of wall lines, and type 6 has its name alone.
    void portStructure() {
        const auto& c = m_set.conditions;
        static const char* const names[] = {"重力式防波堤",
                                            "重力式係船岸",
                                            "矢板式係船岸（控え直杭）",
                                            "矢板式係船岸（控え組杭）",
                                            "深層混合処理-CDM",
                                            "任意係船岸",
                                            "横桟橋",
                                            "自立矢板式係船岸（C型地盤）",
                                            "自立矢板式係船岸（S型地盤）",
                                            "二重矢板式係船岸"};
        const int type = c.structureType;
        // The range test protects the table lookup. An unknown type gives an empty name and falls
        // to the default below.
        std::string name = type >= 0 && type <= 9 ? names[type] : "";
        if (type == 1 && c.pierRetaining) name = "重力式係船岸（桟橋土留部）";
        item("  ◇構造物", name);
        const char* caisson = "  ◇ケーソン下地盤の固有周期";
        const char* seabed = "  ◇海底面下地盤の固有周期";
        switch (type) {
            case 0:
                item("  ◇残留変形量の目標値", f3(c.targetResidual), "(cm)");
                item("  ◇摩擦増大マットの使用", c.frictionMat ? "使用する" : "使用しない");
                break;
            case 1:
            case 4: {
                auto [tb, tu] = periods(1);
                wallLines(1, caisson, tb, tu);
                if (type == 1) item("  ◇地盤改良による低減係数", f3(param(project::kParamAs, 1)));
                break;
            }
            case 2:
            case 3:
            case 9: {
                auto [tb, tu] = periods(0);
                wallLines(0, seabed, tb, tu);
                item("  ◇地盤改良による低減係数", f3(param(project::kParamAs, 0)));
                break;
            }
            case 5: {
                // Type 5 takes the stored periods even when periodFromGround is set. The condition
                // for the period table at the end leaves this type out to match.
                wallLines(2, seabed, param(project::kParamTb, 2), param(project::kParamTu, 2));
                auto joined = [](const auto& values) {
                    std::string s;
                    // The comma goes before each value except the first: 0.1 and 0.25 become
                    // "0.100,0.250".
                    for (double v : values) s += (s.empty() ? "" : ",") + f3(v);
                    return s;
                };
                // The three lines carry the same label, so only their order, A, C, B, tells them
                // apart on paper.
                item("  ◇係数", joined(c.khCoefA));
                item("  ◇係数", joined(c.khCoefC));
                item("  ◇係数", joined(c.khCoefB));
                break;
            }
            case 7:
            case 8: {
                // Types 7 and 8 differ in their slot and in the subgrade coefficient, whose unit
                // changes with it, m2.5 against m3.5.
                const int slot = type == 7 ? 3 : 4;
                auto [tb, tu] = periods(slot);
                wallLines(slot, seabed, tb, tu);
                item("  ◇地盤改良による低減係数", f3(param(project::kParamAs, slot)));
                if (type == 7) {
                    item("  ◇地盤の横抵抗定数", pattern(c.lateralK25, "0"), "(kN/m2.5)");
                } else {
                    item("  ◇地盤の横抵抗定数", pattern(c.lateralK35, "0"), "(kN/m3.5)");
                }
                break;
            }
            default:
                break;
        }
        if (c.periodFromGround && (type == 1 || type == 2 || type == 3 || type == 4 || type == 9)) {
            periodTable();
        }
    }

    // Shares slot 1 with the port types 1 and 4, and the same wall lines.
    void fishingQuay() {
        auto [tb, tu] = periods(1);
        wallLines(1, "  ◇ケーソン下地盤の固有周期", tb, tu);
        periodTable();
    }

    // Two tables side by side, tuLayers on the left and tbLayers on the right, under a common row
    // number. Their lengths are independent, so the rows run to the longer one.
    void periodTable() {
        const auto& counts = m_set.counts;
        m_out.push_back("   直下地盤          背後地盤");
        m_out.push_back("NO   層厚   VS    NO   層厚   VS");
        const int tu = counts.tuLayerCount, tb = counts.tbLayerCount;
        const int rows = std::max(tu, tb);
        // The last index is checked before any row is read. With both tables empty there is no
        // last index, and only the two heading lines are written.
        if (rows > 0) requireIndex(rows - 1, project::kTableRows, "period table");
        // The row numbers 100 and 101 are wider than the left part's two columns: they are
        // written whole and the rest of their row follows them.
        for (int r = 1; r <= rows; ++r) {
            std::string line;
            if (r <= tu) {
                const auto& l = m_set.tuLayers[r - 1];
                line += cell(2, r, "0") + cell(7, l.thickness, "0.000") + cell(8, l.vs, "0.000");
            } else {
                // As wide as a left part, 2 + 7 + 8 = 17, so that the right part keeps its place
                // once the left table has ended. A missing right part needs no filler because
                // nothing follows it.
                line += std::string(17, ' ');
            }
            if (r <= tb) {
                const auto& l = m_set.tbLayers[r - 1];
                line += cell(3, r, "0") + cell(7, l.thickness, "0.000") + cell(8, l.vs, "0.000");
            }
            m_out.push_back(line);
        }
    }

    void soil() {
        const auto& o = m_data.options;
        const auto& s = m_set.site;
        m_out.push_back("【土層条件】");
        m_out.push_back(
            o.analysisMethod == 0
                ? "NO    上限   空中   水中      VS    材料   α      β    土圧   分割"
                : "NO    上限   空中   水中      VS    材料 散乱   α      β    土圧   分割");
        const int layers = m_set.counts.layerCount;
        // One check of the last index covers all the reads in the loop, as the rows are taken
        // without gaps.
        requireIndex(layers - 1, project::kTableRows, "layer count");
        // Layers 100 and 101 have their numbers written whole, as the period table's rows.
        for (int r = 1; r <= layers; ++r) {
            const auto& l = m_set.layers[r - 1];
            // The widths follow the heading above: 2 + 9 + 7 + 7 + 9 + 5 = 39 columns up to the
            // material number, then 5 more for the damping number with method 1 only, then 7 + 9 +
            // 7 + 7. Change a width or the extra column together with both headings.
            std::string line = cell(2, r, "0") + cell(9, l.topElevation, "0.000") +
                               cell(7, l.unitWeight, "0.000") +
                               cell(7, l.submergedUnitWeight, "0.000") + cell(9, l.vs, "0.000") +
                               cell(5, l.materialNo, "0");
            if (o.analysisMethod == 1) line += cell(5, l.dampingNo, "0");
            line += cell(7, l.rayleighAlpha, "0.000") + cell(9, l.rayleighBeta, "0.00000") +
                    cell(7, l.k0, "0.000") + cell(7, l.sublayerThickness, "0.000");
            m_out.push_back(line);
        }
        if (o.analysisMethod == 1) item("◎弾性限周波数", f3(o.elasticLimitFrequency), "(Hz)");
        item("◎地下水位標高", f3(s.groundWaterElevation), "(m)");
        item("◎上載荷重", f3(s.surcharge), "(kN/m$U2$Z)");
        item("◎基盤の減衰定数", f3(s.baseDamping));
    }

    void curves() {
        const auto& table = m_data.materialCurves;
        bool any = false;
        // A first pass looks for at least one filled curve, so that a project without user curves
        // gets neither the blank line nor the heading.
        for (int c = 0; c < 10; ++c) any = any || table[c].pointCount > 0;
        if (!any) return;
        m_out.push_back("");
        m_out.push_back("【任意の材料特性】");
        for (int c = 0; c < 10; ++c) {
            const auto& curve = table[c];
            // An empty curve is passed over without a trace. Since the entry shows a name and no
            // number, gaps in the table cannot be seen in the text.
            if (curve.pointCount <= 0) continue;
            requireIndex(curve.pointCount - 1, project::kCurvePoints, "curve points");
            m_out.push_back("◎" + userText(curve.name));
            m_out.push_back(" NO   ひずみ  剛性比   減衰");
            for (int j = 1; j <= curve.pointCount; ++j) {
                m_out.push_back(cell(3, j, "0") + cell(10, curve.strain[j - 1], "0.000000") +
                                cell(7, curve.gRatio[j - 1], "0.000") +
                                cell(7, curve.damping[j - 1], "0.000"));
            }
        }
    }

    void liquefaction() {
        // The whole section belongs to the judgement switch; SPT points that are stored stay out
        // of the text while it is off.
        if (!m_data.options.judgeLiquefaction) return;
        const auto& s = m_set.site;
        m_out.push_back("");
        m_out.push_back("【液状化条件】");
        item("◎地表面の設定", s.sptOwnSurface ? "任意指定(" + f3(s.sptGroundElevation) + "m)"
                                              : "地盤条件で設定した地表面を使用");
        item("◎等価Ｎ値算定の有効上載圧", f3(s.extraOverburden), "(kN/m$U2$Z)を加算");
        m_out.push_back(" NO  深度   N値  細粒   塑性   判定");
        const int points = m_set.counts.sptCount;
        // No point at all is a normal run: the heading stands alone.
        if (points > 0) requireIndex(points - 1, project::kTableRows, "SPT points");
        for (int r = 1; r <= points; ++r) {
            const auto& p = m_set.sptRecords[r - 1];
            // Excluded points are listed as well, marked in the last column, so the numbers agree
            // with the positions in sptRecords.
            m_out.push_back(cell(3, r, "0") + cell(7, p.depth, "0.000") + cell(5, p.n, "0.0") +
                            cell(7, p.fc, "0.000") + cell(7, p.ip, "0.000") +
                            (p.excluded ? " しない" : "  する "));
        }
    }

    void inputWave() {
        const int count = m_set.counts.inputWaveCount;
        // Without a wave even the heading is left out, in contrast to the SPT table above.
        if (count <= 0) return;
        const auto& w = m_set.inputWave;
        m_out.push_back("");
        m_out.push_back("【入力加速度波形】");
        item("◎波形名称", userText(w.title));
        item("◎最大加速度", f3(w.peak), "(gal)");
        item("◎時間", f3(w.peakTime), "(s)");
        item("◎データ数", pattern(count, "0"), "(個)");
        item("◎時間間隔", f3(w.dt), "(s)");
        // Entry 0 is a filler so that types 1 to 4 index the table directly. The range test below
        // turns other numbers into an empty value.
        static const char* const types[] = {"", "上昇波", "観測波", "開放基盤波", "下降波"};
        item("◎入力波のタイプ", w.waveType >= 1 && w.waveType <= 4 ? types[w.waveType] : "");
        if (w.scaleToMax) item("◎補間用最大値", f3(w.targetMax), "(gal)");
    }

    // References, not copies: see the lifetime rule of the class.
    const ProjectData& m_data;
    const project::DataSet& m_set;
    std::vector<std::string> m_out;
};

// Two digits with a leading zero, so page 7 is C_LIST07.PFM. The name takes 12 characters and its
// end mark, and the page loop keeps k below kCheckListMaxPages, so the 16 bytes suffice.
std::string pageName(int k) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "C_LIST%02d.PFM", k);
    return buf;
}

}  // namespace

std::vector<std::string> checkListLines(const ProjectData& data) { return CheckList(data).lines(); }

// Works in two stages, first the plain text, then the chapter with its pages. A failed text
// returns false before the chapter or a page is opened.
common::Status writeCheckListReport(const ProjectData& data, const fs::path& programDir) {
    return guarded(kCheckListFailed, [&] {
        {
            // The inner block ends this ReportFile before the same file is opened again for
            // reading below.
            ReportFile text(programDir / kText, ReportFile::Mode::Create);
            if (!writeCollected(text, [&](ReportFile& f) {
                    for (auto& line : checkListLines(data)) f << std::move(line);
                })) {
                return false;
            }
        }
        ReportFile chapter(programDir / kChapter, ReportFile::Mode::Create);
        return writeCollected(chapter, [&](ReportFile& f) {
            f << "入力条件チェックリスト" << stampLine(data) << "$N0 入力条件チェックリスト";
            // The pages take the text as it was written, read back from the file.
            const auto bytes = common::readFileBytes(programDir / kText);
            // The lambda given to writeCollected returns nothing, so a failure in here can only
            // leave it as an exception.
            if (!bytes) throw std::runtime_error("checklist text unreadable");
            const std::string text = common::cp932ToUtf8(*bytes);
            std::vector<std::string> lines;
            // Cuts at each CR LF: "a\r\n\r\nb\r\n" gives "a", "" and "b". Blank lines are kept, a
            // final line end adds no empty entry, and a rest without a line end still counts as a
            // line.
            for (size_t at = 0; at < text.size();) {
                const size_t end = text.find("\r\n", at);
                if (end == std::string::npos) {
                    lines.push_back(text.substr(at));
                    break;
                }
                lines.push_back(text.substr(at, end - at));
                at = end + 2;
            }
            size_t next = 0;
            // The index next runs on across the pages: 130 lines give pages of 63, 63 and 4. The
            // loop stops after 100 pages, so at most 6300 lines are placed.
            for (int k = 0; k < kCheckListMaxPages && next < lines.size(); ++k) {
                const std::string name = pageName(k);
                // The reference goes into the chapter f, while the lines go into the page's own
                // file.
                f << pageLine(name);
                ReportFile page(programDir / name, ReportFile::Mode::Create);
                // The second line is the fixed page length 63, also on a last page that holds
                // fewer lines.
                page << name << std::to_string(kCheckListPageLines);
                for (int n = 0; n < kCheckListPageLines && next < lines.size(); ++n) {
                    page << lines[next++];
                }
                if (!page.write()) throw std::runtime_error("checklist page not written");
            }
        });
    });
}

}  // namespace reports

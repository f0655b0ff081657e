// Naming the faults of the ground model when the ground page is stored.
#include <QStringList>
#include <map>

#include "main/analysis/ground_checks.h"
#include "main/analysis/model_limits.h"
#include "main/input/ground_page.h"
#include "main/platform/edit_grid.h"
#include "main/platform/prompter.h"

namespace input {

namespace {

constexpr int kFirstColumn = 1;
constexpr int kLastColumn = 10;
// Elevation, both unit weights and Vs: a layer needs them, a blank one would count as 0.
constexpr int kLastRequiredColumn = 4;

// The table column that holds a checked value.
int columnOf(analysis::LayerField field) {
    switch (field) {
        case analysis::LayerField::TopElevation:
            return 1;
        case analysis::LayerField::UnitWeight:
            return 2;
        case analysis::LayerField::Vs:
            return 4;
        case analysis::LayerField::SublayerThickness:
            return 10;
    }
    return 0;
}

}  // namespace

QString GroundPage::groundWarning(const project::ProjectData& data, bool readTable) const {
    // Row (0-based) -> faults, in table order; the table's own blanks go first.
    std::map<int, QStringList> faults;
    std::map<int, bool> emptyRows;
    std::map<std::pair<int, int>, bool> blankCells;  // (row, column) named as blank
    if (readTable) {
        const int first = m_layers->firstDataRow();
        const int last = std::min(m_layers->lastFilledRow(), project::kTableRows);
        for (int r = first; r <= last; ++r) {
            const int row = r - first;
            bool empty = true;
            QStringList blanks;
            for (int c = kFirstColumn; c <= kLastColumn; ++c) {
                const QString text = m_layers->cellText(c, r);
                if (!text.trimmed().isEmpty()) {
                    empty = false;
                } else if (c <= kLastRequiredColumn) {
                    blanks << QStringLiteral("「%1」が空白です（0として扱われます）")
                                  .arg(m_layers->cellText(c, 0).simplified());
                    blankCells[{row, c}] = true;
                }
            }
            if (empty) {
                emptyRows[row] = true;
                faults[row] << QStringLiteral("空白の行です（層の間に空白の行は置けません）");
            } else {
                faults[row] << blanks;
                if (faults[row].isEmpty()) faults.erase(row);
            }
        }
    }
    for (const auto& p : analysis::layerRowProblems(data.working)) {
        if (emptyRows.count(p.row)) continue;  // its zeros say nothing more
        for (const auto& f : p.faults) {
            // A cell named as blank is not named again for the 0 it is read as.
            if (blankCells.count({p.row, columnOf(f.field)})) continue;
            faults[p.row] << QString::fromStdString(f.text);
        }
    }

    QStringList lines;
    if (!faults.empty()) {
        lines << QStringLiteral("地盤条件の次の行に不備があります。");
        for (const auto& [row, list] : faults)
            lines << QStringLiteral("%1行目：%2").arg(row + 1).arg(list.join(QStringLiteral("、")));
        lines << QStringLiteral("入力値はそのまま保存されますが、このままでは計算できません。");
    }
    // The divided column's count is the run's to name, in its own message.
    for (const auto& m : analysis::curveLimitMessages(data)) {
        if (!lines.isEmpty()) lines << QString();
        lines << QString::fromStdString(m);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void GroundPage::warnAboutGround(const project::ProjectData& data) {
    const QString warning = groundWarning(data, true);
    const bool changed = warning != m_lastGroundWarning;
    m_lastGroundWarning = warning;
    if (changed && !warning.isEmpty() && services().prompter)
        services().prompter->warning(platform::kProductTitle, warning);
}

}  // namespace input

#pragma once
// What stands on a chart, filed by square cells of the drawing: what stands near a place is
// found without looking at everything.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "standins/pallodex/chart_geometry.h"

namespace pallodex::chart {

// The square cells of an area, numbered row by row: which cells a box meets.
class CellGrid {
public:
    CellGrid(const Box& area, double size)
        : m_area(area),
          m_size(size),
          m_perCell(1 / size),
          m_columns(std::clamp(static_cast<int>(std::ceil((area.right - area.left) / size)), 1,
                               kMostAcross)),
          m_rows(std::clamp(static_cast<int>(std::ceil((area.bottom - area.top) / size)), 1,
                            kMostAcross)) {}

    struct Span {
        int c0, c1, r0, r1;
    };
    // The cells a box meets; what lies outside the area goes to the cells at its edge.
    Span span(const Box& b) const {
        // Clamped first, the cast truncates as floor would (and a NaN goes to the first cell).
        auto index = [&](double v, double from, int count) {
            const double k = (v - from) * m_perCell;
            return k >= 0 ? static_cast<int>(std::min(k, count - 1.0)) : 0;
        };
        return {index(b.left, m_area.left, m_columns), index(b.right, m_area.left, m_columns),
                index(b.top, m_area.top, m_rows), index(b.bottom, m_area.top, m_rows)};
    }
    size_t cell(int c, int r) const {
        return static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c);
    }
    size_t count() const { return static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows); }
    int columns() const { return m_columns; }
    const Box& area() const { return m_area; }
    double size() const { return m_size; }

    // A drawing of a few thousand units has some fifty cells across; one of any size no more
    // than this.
    static constexpr int kMostAcross = 1000;

private:
    Box m_area;
    double m_size, m_perCell;
    int m_columns, m_rows;
};

class Cells {
public:
    Cells(const Box& area, double size)
        : m_grid(area, size), m_cells(std::make_shared<Filed>(m_grid.count())) {}

    // Files `item` in every cell its extent meets.
    void add(size_t item, const Box& extent) {
        Filed& cells = own();
        const auto [c0, c1, r0, r1] = span(extent);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) file(cells, cell(c, r), item);
        if (item >= m_seen.size()) m_seen.resize(item + 1, 0);
    }

    // Files `item` in every cell that comes within `pad` of a segment's centre line.
    void addAlong(size_t item, const Segment& s, double pad) {
        Filed& cells = own();
        forCellsAlong(s, pad, [&](size_t cell) { file(cells, cell, item); });
        if (item >= m_seen.size()) m_seen.resize(item + 1, 0);
    }

    // Nothing filed any more; the room the cells took is kept for what is filed next.
    void clear() {
        Filed& cells = own();
        for (const size_t c : m_usedCells) cells[c].clear();
        m_usedCells.clear();
        m_used = kNoCells;
    }

    // Each item filed in a cell that `box` meets, once, until `visit` returns false. Whether
    // every one was visited.
    template <typename Visit>
    bool near(const Box& box, Visit visit) const {
        ++m_stamp;
        // Cells outside those with something filed hold nothing.
        const auto [c0, c1, r0, r1] = span(box);
        for (int r = std::max(r0, m_used.r0); r <= std::min(r1, m_used.r1); ++r)
            for (int c = std::max(c0, m_used.c0); c <= std::min(c1, m_used.c1); ++c)
                for (const size_t item : (*m_cells)[cell(c, r)]) {
                    if (m_seen[item] == m_stamp) continue;
                    m_seen[item] = m_stamp;
                    if (!visit(item)) return false;
                }
        return true;
    }

    // Each item filed in a cell that comes within `pad` of a segment's centre line, once, until
    // `visit` returns false: the cells along a long line, not those of its whole box. Whether
    // every one was visited.
    template <typename Visit>
    bool along(const Segment& s, double pad, Visit visit) const {
        ++m_stamp;
        bool all = true;
        forCellsAlong(
            s, pad,
            [&](size_t cell) {
                if (!all) return;
                for (const size_t item : (*m_cells)[cell]) {
                    if (m_seen[item] == m_stamp) continue;
                    m_seen[item] = m_stamp;
                    if (!visit(item)) {
                        all = false;
                        return;
                    }
                }
            },
            &m_used);
        return all;
    }

    // How many items are filed in the cells along() looks in, each as often as it is filed
    // there: no fewer than it visits.
    size_t filedAlong(const Segment& s, double pad) const {
        size_t filed = 0;
        forCellsAlong(s, pad, [&](size_t cell) { filed += (*m_cells)[cell].size(); });
        return filed;
    }

private:
    static constexpr int kMostAcross = CellGrid::kMostAcross;
    using Span = CellGrid::Span;
    Span span(const Box& b) const { return m_grid.span(b); }
    // Each cell that comes within `pad` of a segment's centre line, row by row of cells; only
    // those `within` a span of cells, where given.
    template <typename Each>
    void forCellsAlong(const Segment& s, double pad, Each each,
                       const Span* within = nullptr) const {
        const Box box = grown(boundsOf(s), pad);
        auto [c0, c1, r0, r1] = span(box);
        const int first = within ? std::max(r0, within->r0) : r0,
                  last = within ? std::min(r1, within->r1) : r1;
        if (within) {
            c0 = std::max(c0, within->c0);
            c1 = std::min(c1, within->c1);
        }
        for (int r = first; r <= last; ++r) {
            double from = box.left, to = box.right;
            // Within a row of cells inside the area, the part of the line in that row.
            if (s.a.y != s.b.y && r > r0 && r < r1) {
                const double top = m_grid.area().top + r * m_grid.size(),
                             bottom = top + m_grid.size();
                auto xAt = [&](double y) {
                    const double t = std::clamp((y - s.a.y) / (s.b.y - s.a.y), 0.0, 1.0);
                    return s.a.x + t * (s.b.x - s.a.x);
                };
                const double x1 = xAt(top - pad), x2 = xAt(bottom + pad);
                from = std::min(x1, x2) - pad;
                to = std::max(x1, x2) + pad;
            }
            const Span part = span({from, box.top, to, box.top});
            for (int c = std::max(c0, part.c0); c <= std::min(c1, part.c1); ++c) each(cell(c, r));
        }
    }
    size_t cell(int c, int r) const { return m_grid.cell(c, r); }

    // What is filed, shared by copies until one files more.
    using Filed = std::vector<std::vector<size_t>>;
    void file(Filed& cells, size_t c, size_t item) {
        if (cells[c].empty()) {
            m_usedCells.push_back(c);
            const auto columns = static_cast<size_t>(m_grid.columns());
            const int column = static_cast<int>(c % columns), row = static_cast<int>(c / columns);
            m_used = {std::min(m_used.c0, column), std::max(m_used.c1, column),
                      std::min(m_used.r0, row), std::max(m_used.r1, row)};
        }
        cells[c].push_back(item);
    }
    Filed& own() {
        if (m_cells.use_count() > 1) m_cells = std::make_shared<Filed>(*m_cells);
        return *m_cells;
    }

    CellGrid m_grid;
    std::shared_ptr<Filed> m_cells;
    // The cells that have something filed, and the span of them.
    std::vector<size_t> m_usedCells;
    static constexpr Span kNoCells{kMostAcross, -1, kMostAcross, -1};
    Span m_used = kNoCells;
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
};

}  // namespace pallodex::chart

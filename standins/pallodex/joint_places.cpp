#include "standins/pallodex/joint_places.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "standins/pallodex/chart_cells.h"
#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {

namespace {

// The search in order of every number of a part at once gives up after this many steps: where
// it finds a way at all, it finds it within a few hundred (a step for each number, and some
// going back among a few); the numbers then move out of one another's way instead.
constexpr long kMostSteps = 2500;

constexpr double kCell = 100;

class Search {
public:
    Search(const std::vector<std::vector<Place>>& of, const Box& area, bool linesCross, long steps)
        : m_of(of.size()), m_mostSteps(steps) {
        for (size_t k = 0; k < of.size(); ++k) {
            m_hopeless = m_hopeless || of[k].empty();
            for (const Place& p : of[k]) {
                m_of[k].push_back(m_places.size());
                m_places.push_back({&p, k});
            }
        }
        if (m_hopeless) return;
        fileClashes(area, linesCross);
        m_blocked.assign(m_places.size(), 0);
        m_left.resize(m_of.size());
        for (size_t k = 0; k < m_of.size(); ++k) m_left[k] = m_of[k].size();
        m_chosen.assign(m_of.size(), std::nullopt);
    }

    // Where the search in order ends within its steps without a way, there is none, unless
    // `fewest` asks for the moves all the same; where it runs out of steps, numbers in one
    // another's way move until none is (repair).
    std::optional<std::vector<size_t>> solve(bool fewest) {
        if (m_hopeless) return std::nullopt;
        const bool stepped = step(0);
        if (!stepped && !fewest && m_steps <= m_mostSteps) return std::nullopt;
        if (!(stepped || repair())) return std::nullopt;
        std::vector<size_t> out;
        for (size_t k = 0; k < m_of.size(); ++k) out.push_back(*m_chosen[k] - m_of[k].front());
        return out;
    }

    // Where no way is found: the places of the moves that left the fewest numbers in each
    // other's way, less those in the way of the most others until none is in another's way.
    std::vector<std::optional<size_t>> mostPlaced() const {
        std::vector<std::optional<size_t>> kept = m_best;
        kept.resize(m_of.size());
        for (;;) {
            std::optional<size_t> worst;
            int most = 0;
            for (size_t k = 0; k < kept.size(); ++k) {
                if (!kept[k]) continue;
                int ways = 0;
                for (const size_t o : clashes(*kept[k])) ways += kept[m_places[o].number] == o;
                if (ways > most) {
                    most = ways;
                    worst = k;
                }
            }
            if (!worst) break;
            kept[*worst].reset();
        }
        for (size_t k = 0; k < kept.size(); ++k)
            if (kept[k]) kept[k] = *kept[k] - m_of[k].front();
        return kept;
    }

private:
    // Moves of `repair`, and how long a number does not go back to a place it left.
    static constexpr long kMostMoves = 2000, kTabu = 12;

    // Every number at a place, then, again and again, one of the numbers in another's way (in a
    // fixed sequence, so that every run moves alike) moves to its place in the way of the fewest
    // (the best of those first), not back to one it left just before.
    bool repair() {
        m_blocked.assign(m_places.size(), 0);
        auto take = [&](size_t k, size_t c, int by) {
            m_chosen[k] = c;
            for (const size_t o : clashes(c)) m_blocked[o] += by;
        };
        for (size_t k = 0; k < m_of.size(); ++k) {
            size_t least = m_of[k].front();
            for (const size_t c : m_of[k])
                if (m_blocked[c] < m_blocked[least]) least = c;
            take(k, least, 1);
        }
        std::vector<long> left(m_places.size(), -kTabu - 1);  // when each place was left
        unsigned draw = 1;                                    // the same moves on every run
        auto next = [&] { return (draw = draw * 1103515245u + 12345u) >> 16; };
        int fewest = std::numeric_limits<int>::max();
        std::vector<size_t> blocked;
        for (long move = 0; move < kMostMoves; ++move) {
            blocked.clear();
            int ways = 0;
            for (size_t k = 0; k < m_of.size(); ++k)
                if (m_blocked[*m_chosen[k]] > 0) {
                    blocked.push_back(k);
                    ways += m_blocked[*m_chosen[k]];
                }
            if (ways < fewest) {
                fewest = ways;
                m_best = m_chosen;
            }
            if (blocked.empty()) return true;
            const size_t k = blocked[next() % blocked.size()], was = *m_chosen[k];
            std::optional<size_t> to;
            for (const size_t c : m_of[k])
                if (c != was && (move - left[c] > kTabu || m_blocked[c] == 0) &&
                    (!to || m_blocked[c] < m_blocked[*to]))
                    to = c;
            if (!to) continue;
            take(k, was, -1);
            left[was] = move;
            take(k, *to, 1);
        }
        return false;
    }

    // Where each place stands, to find those in its way when first asked for (clashes()).
    void fileClashes(const Box& area, bool linesCross) {
        // Two places clash only where their extents come within kApartAcross of each other:
        // their reaches meet.
        constexpr double kHalfApart = kApartAcross / 2 + 1;
        const size_t count = m_places.size();
        m_linesCross = linesCross;
        m_reach.resize(count);
        m_spans.resize(count);
        m_clashes.resize(count);
        m_clashesFound.assign(count, 0);
        m_rowFrom.assign(1, 0);
        if (count == 0) return;
        const CellGrid grid(area, kCell);
        int first = std::numeric_limits<int>::max(), last = std::numeric_limits<int>::min();
        for (size_t c = 0; c < count; ++c) {
            m_reach[c] = grown(m_places[c].place->extent(), kHalfApart);
            m_spans[c] = grid.span(m_reach[c]);
            first = std::min(first, m_spans[c].r0);
            last = std::max(last, m_spans[c].r1);
        }
        // By row of cells, the places that reach into it, from left to right.
        m_firstRow = first;
        m_rowFrom.assign(static_cast<size_t>(last - first + 2), 0);
        for (size_t c = 0; c < count; ++c)
            for (int r = m_spans[c].r0; r <= m_spans[c].r1; ++r)
                ++m_rowFrom[static_cast<size_t>(r - first + 1)];
        for (size_t r = 1; r < m_rowFrom.size(); ++r) m_rowFrom[r] += m_rowFrom[r - 1];
        m_inRows.resize(m_rowFrom.back());
        std::vector<size_t> at(m_rowFrom.begin(), m_rowFrom.end() - 1);
        for (size_t c = 0; c < count; ++c)
            for (int r = m_spans[c].r0; r <= m_spans[c].r1; ++r)
                m_inRows[at[static_cast<size_t>(r - first)]++] = c;
        for (size_t r = 0; r + 1 < m_rowFrom.size(); ++r)
            std::sort(m_inRows.begin() + static_cast<std::ptrdiff_t>(m_rowFrom[r]),
                      m_inRows.begin() + static_cast<std::ptrdiff_t>(m_rowFrom[r + 1]),
                      [&](size_t a, size_t b) {
                          return std::pair(m_reach[a].left, a) < std::pair(m_reach[b].left, b);
                      });
    }

    // The places in the way of place `c`: those before it, then those after it by the first of
    // the area's cells they share, row by row. (The search goes through them in that order.)
    const std::vector<size_t>& clashes(size_t c) const {
        std::vector<size_t>& found = m_clashes[c];
        if (m_clashesFound[c]) return found;
        m_clashesFound[c] = 1;
        const Box& reach = m_reach[c];
        const CellGrid::Span& span = m_spans[c];
        // After it, by the place before, the cell and the place after, in one number.
        static_assert(CellGrid::kMostAcross <= 1024);
        std::vector<uint64_t> after;
        for (int r = span.r0; r <= span.r1; ++r) {
            const auto row = static_cast<size_t>(r - m_firstRow);
            for (size_t i = m_rowFrom[row]; i < m_rowFrom[row + 1]; ++i) {
                const size_t o = m_inRows[i];
                const Box& other = m_reach[o];
                if (other.left > reach.right) break;
                // Each once: in the first row the two share.
                if (o == c || std::max(span.r0, m_spans[o].r0) != r ||
                    m_places[o].number == m_places[c].number || other.right < reach.left ||
                    other.top > reach.bottom || reach.top > other.bottom)
                    continue;
                const size_t low = std::min(c, o), high = std::max(c, o);
                if (!clash(*m_places[low].place, *m_places[high].place, m_linesCross)) continue;
                if (o < c) {
                    found.push_back(o);
                } else {
                    const auto cellRow = static_cast<uint64_t>(r),
                               column = static_cast<uint64_t>(std::max(span.c0, m_spans[o].c0));
                    after.push_back(cellRow << 52 | column << 42 | o);
                }
            }
        }
        std::sort(found.begin(), found.end());
        std::sort(after.begin(), after.end());
        for (const uint64_t k : after)
            found.push_back(static_cast<size_t>(k & ((uint64_t{1} << 42) - 1)));
        return found;
    }

    struct Candidate {
        const Place* place;
        size_t number;
    };

    bool step(size_t done) {
        if (done == m_of.size()) return true;
        if (++m_steps > m_mostSteps) return false;
        std::optional<size_t> next;
        for (size_t k = 0; k < m_of.size(); ++k)
            if (!m_chosen[k] && (!next || m_left[k] < m_left[*next])) next = k;
        const size_t k = *next;
        for (const size_t c : m_of[k]) {
            if (m_blocked[c] > 0) continue;
            m_chosen[k] = c;
            bool dead = false;
            for (const size_t o : clashes(c))
                if (m_blocked[o]++ == 0) {
                    const size_t j = m_places[o].number;
                    dead = dead || (--m_left[j] == 0 && !m_chosen[j]);
                }
            if (!dead && step(done + 1)) return true;
            for (const size_t o : clashes(c))
                if (--m_blocked[o] == 0) ++m_left[m_places[o].number];
            m_chosen[k].reset();
            if (m_steps > m_mostSteps) return false;
        }
        return false;
    }

    std::vector<Candidate> m_places;
    std::vector<std::vector<size_t>> m_of;  // each number's places, best first
    // Where each place reaches and the cells it reaches into; by row of cells from the first,
    // where its places start among those filed by row; whether m_linesCross.
    std::vector<Box> m_reach;
    std::vector<CellGrid::Span> m_spans;
    int m_firstRow = 0;
    std::vector<size_t> m_rowFrom, m_inRows;
    bool m_linesCross = false;
    mutable std::vector<std::vector<size_t>> m_clashes;  // the places in each place's way
    mutable std::vector<char> m_clashesFound;
    std::vector<int> m_blocked;  // how many places chosen stand in its way
    std::vector<size_t> m_left;  // each number's places free
    std::vector<std::optional<size_t>> m_chosen;
    long m_mostSteps;
    long m_steps = 0;
    bool m_hopeless = false;                    // a number without a place
    std::vector<std::optional<size_t>> m_best;  // the moves' places with the fewest in the way
};

}  // namespace

std::optional<std::vector<size_t>> placeTogether(const std::vector<std::vector<Place>>& of,
                                                 const Box& area, bool linesCross, long steps) {
    return Search(of, area, linesCross, steps).solve(false);
}

std::vector<std::optional<size_t>> placeAllTogether(const std::vector<std::vector<Place>>& of,
                                                    const Box& area) {
    Search search(of, area, false, kMostSteps);
    if (const auto all = search.solve(true))
        return std::vector<std::optional<size_t>>(all->begin(), all->end());
    return search.mostPlaced();
}

}  // namespace pallodex::chart

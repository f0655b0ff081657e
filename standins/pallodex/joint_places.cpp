#include "standins/pallodex/joint_places.h"

#include "standins/pallodex/chart_cells.h"
#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {

namespace {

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
        // Two places clash only where their extents come within kApartAcross of each other.
        constexpr double kHalfApart = kApartAcross / 2 + 1;
        Cells cells(area, 100);
        std::vector<Box> reach(m_places.size());
        for (size_t c = 0; c < m_places.size(); ++c) {
            reach[c] = grown(m_places[c].place->extent(), kHalfApart);
            cells.add(c, reach[c]);
        }
        m_clashes.resize(m_places.size());
        for (size_t a = 0; a < m_places.size(); ++a)
            cells.near(reach[a], [&](size_t b) {
                if (b > a && m_places[a].number != m_places[b].number &&
                    distance(reach[a], reach[b]) == 0 &&
                    clash(*m_places[a].place, *m_places[b].place, linesCross)) {
                    m_clashes[a].push_back(b);
                    m_clashes[b].push_back(a);
                }
                return true;
            });
        m_blocked.assign(m_places.size(), 0);
        m_left.resize(m_of.size());
        for (size_t k = 0; k < m_of.size(); ++k) m_left[k] = m_of[k].size();
        m_chosen.assign(m_of.size(), std::nullopt);
    }

    std::optional<std::vector<size_t>> solve() {
        if (m_hopeless || !step(0)) return std::nullopt;
        std::vector<size_t> out;
        for (size_t k = 0; k < m_of.size(); ++k) out.push_back(*m_chosen[k] - m_of[k].front());
        return out;
    }

private:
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
            for (const size_t o : m_clashes[c])
                if (m_blocked[o]++ == 0) {
                    const size_t j = m_places[o].number;
                    dead = dead || (--m_left[j] == 0 && !m_chosen[j]);
                }
            if (!dead && step(done + 1)) return true;
            for (const size_t o : m_clashes[c])
                if (--m_blocked[o] == 0) ++m_left[m_places[o].number];
            m_chosen[k].reset();
            if (m_steps > m_mostSteps) return false;
        }
        return false;
    }

    std::vector<Candidate> m_places;
    std::vector<std::vector<size_t>> m_of;       // each number's places, best first
    std::vector<std::vector<size_t>> m_clashes;  // the places in each place's way
    std::vector<int> m_blocked;                  // how many places chosen stand in its way
    std::vector<size_t> m_left;                  // each number's places free
    std::vector<std::optional<size_t>> m_chosen;
    long m_mostSteps;
    long m_steps = 0;
    bool m_hopeless = false;  // a number without a place
};

}  // namespace

std::optional<std::vector<size_t>> placeTogether(const std::vector<std::vector<Place>>& of,
                                                 const Box& area, bool linesCross, long steps) {
    return Search(of, area, linesCross, steps).solve();
}

}  // namespace pallodex::chart

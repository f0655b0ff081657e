#pragma once
// The point numbers placed so far, with their lines, as the next number's places are looked
// at among them: a place is clear of them when its ink stands apart from theirs, neither ink
// stands on the other's line, and the two lines keep apart (unless lines may cross).
#include <vector>

#include "standins/pallodex/chart_cells.h"
#include "standins/pallodex/number_places.h"

namespace pallodex::chart {

// Whether two numbers' places stand in each other's way.
bool clash(const Place& a, const Place& b, bool linesCross = false);

class PlacedNumbers {
public:
    explicit PlacedNumbers(const Box& area);

    // Whether `p` stands clear of every number placed (`except` aside).
    bool clear(const Place& p, bool linesCross = false, size_t except = kNone) const;
    // How many of their lines the line of `p` comes near.
    int linesNear(const Place& p) const;
    // Each number placed whose place stands in the way of `p`, until `visit` returns false.
    template <typename Visit>
    void inWay(const Place& p, bool linesCross, Visit visit) const;

    // Each number placed, until the end.
    template <typename Visit>
    void each(Visit visit) const {
        for (size_t k = 0; k < m_places.size(); ++k)
            if (!m_gone[k]) visit(m_places[k]);
    }

    size_t add(const Place& p);
    // None placed any more (what the next ones are filed in is kept).
    void removeAll();
    void remove(size_t k) { m_gone[k] = true; }
    void restore(size_t k) { m_gone[k] = false; }
    const Place& operator[](size_t k) const { return m_places[k]; }

    static constexpr size_t kNone = static_cast<size_t>(-1);

private:
    Cells m_inks, m_leaders;
    std::vector<Place> m_places;
    std::vector<bool> m_gone;
    // By number, the last look that met it.
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
    mutable size_t m_lastInWay = kNone;  // what stood in the way of the last place found not clear
    // The circle every line filed leaves, while all leave the same one.
    enum class Lines { None, OnePlace, Many } m_lines = Lines::None;
    Point m_linesLeave{};
    // Whether every line filed leaves the circle `p`'s leaves: then their lines only meet
    // there, and none of them is in its way but where its ink or its line meets theirs.
    bool linesLeaveAsIts(const Place& p) const {
        return m_lines == Lines::None ||
               (m_lines == Lines::OnePlace && p.circle.x == m_linesLeave.x &&
                p.circle.y == m_linesLeave.y);
    }
};

template <typename Visit>
void PlacedNumbers::inWay(const Place& p, bool linesCross, Visit visit) const {
    // Each number once, though it is filed with its ink and its line.
    const unsigned stamp = ++m_stamp;
    auto look = [&](size_t k) {
        if (m_gone[k] || m_seen[k] == stamp) return true;
        m_seen[k] = stamp;
        return !clash(p, m_places[k], linesCross) || visit(k);
    };
    // Inks near its ink, lines near its ink; inks and lines near its line.
    const double room = kApartAcross + kLeaderClear;
    if (!m_inks.near(grown(p.ink, room), look)) return;
    if (!m_leaders.near(grown(p.ink, room), look)) return;
    for (const auto& line : {p.leader, p.bend}) {
        if (!line) continue;
        if (!m_inks.along(*line, room, look)) return;
        // Lines that may cross, or leave one place, are in each other's way only where one
        // runs over the other's number, found above.
        if (!linesCross && !linesLeaveAsIts(p) && !m_leaders.along(*line, room, look)) return;
    }
}

}  // namespace pallodex::chart

#include "standins/pallodex/placed_numbers.h"

namespace pallodex::chart {

namespace {

constexpr double kCell = 100;
// Two of the chart's circles (25 units and their outline) this near stand on each other.
constexpr double kCirclesTouch = 60;

// Whether the boxes of two things stand further apart than `gap`, across or up and down:
// then nothing of the one comes within `gap` of the other.
bool apartBy(const Box& a, const Box& b, double gap) {
    return a.right + gap < b.left || b.right + gap < a.left || a.bottom + gap < b.top ||
           b.bottom + gap < a.top;
}

bool on(const Box& ink, const std::optional<Segment>& l) {
    if (!l) return false;
    const double pad = l->halfPen + kLeaderClear;
    return !apartBy(boundsOf(*l), ink, pad) && meets(*l, grown(ink, pad));
}

}  // namespace

bool clash(const Place& a, const Place& b, bool linesCross) {
    if (!apart(a.ink, b.ink) || on(a.ink, b.leader) || on(b.ink, a.leader) || on(a.ink, b.bend) ||
        on(b.ink, a.bend))
        return true;
    if (linesCross || !a.leader || !b.leader) return false;
    // The lines of numbers of one place all leave that place: they meet there. Those of
    // circles on circles leave them side by side: they only may not cross.
    if (onePlace(a.circle, b.circle)) return false;
    if (distance(a.circle, b.circle) < kCirclesTouch) return cross(*a.leader, *b.leader);
    const double gap = a.leader->halfPen + b.leader->halfPen + kLeaderClear;
    return !apartBy(boundsOf(*a.leader), boundsOf(*b.leader), gap) &&
           nearer(*a.leader, *b.leader, gap);
}

PlacedNumbers::PlacedNumbers(const Box& area) : m_inks(area, kCell), m_leaders(area, kCell) {}

bool PlacedNumbers::clear(const Place& p, bool linesCross, size_t except) const {
    // Places looked at one after another stand close together: the number that stood in the
    // last one's way most often stands in this one's too, and is looked at first.
    if (m_lastInWay < m_places.size() && m_lastInWay != except && !m_gone[m_lastInWay] &&
        clash(p, m_places[m_lastInWay], linesCross))
        return false;
    bool found = false;
    inWay(p, linesCross, [&](size_t k) {
        found = k != except;
        if (found) m_lastInWay = k;
        return !found;
    });
    return !found;
}

int PlacedNumbers::linesNear(const Place& p) const {
    if (!p.leader) return 0;
    int lines = 0;
    m_leaders.along(*p.leader, kLeaderClear + 2 * kLeaderHalfPen, [&](size_t k) {
        const auto& l = m_places[k].leader;
        lines +=
            !m_gone[k] && l && nearer(*p.leader, *l, p.leader->halfPen + l->halfPen + kLeaderClear);
        return true;
    });
    return lines;
}

void PlacedNumbers::removeAll() {
    m_inks.clear();
    m_leaders.clear();
    m_places.clear();
    m_gone.clear();
    m_seen.clear();
    m_lastInWay = kNone;
    m_lines = Lines::None;
}

size_t PlacedNumbers::add(const Place& p) {
    const size_t k = m_places.size();
    m_places.push_back(p);
    m_gone.push_back(false);
    m_seen.push_back(0);
    m_inks.add(k, p.ink);
    if (p.leader) m_leaders.addAlong(k, *p.leader, p.leader->halfPen);
    if (p.bend) m_leaders.addAlong(k, *p.bend, p.bend->halfPen);
    if (p.leader || p.bend) {
        if (m_lines == Lines::None) {
            m_lines = Lines::OnePlace;
            m_linesLeave = p.circle;
        } else if (!linesLeaveAsIts(p)) {
            m_lines = Lines::Many;
        }
    }
    return k;
}

}  // namespace pallodex::chart

#include "standins/pallodex/number_search.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "standins/pallodex/edge_rows.h"
#include "standins/pallodex/joint_places.h"

namespace pallodex::chart {

namespace {

// How many places of each number are looked at one by one: enough to look no further, at most,
// and as many again where those are not enough.
constexpr size_t kEnoughPlaces = 4, kMostPlaces = 16, kMostWidePlaces = 24;
// A number left without a free place is placed anew with at most kMostJoint numbers near it,
// looked at in order for at most kJointSteps steps; then each of them takes its best place the
// others leave free, looked at again up to kRounds times.
constexpr size_t kMostJoint = 16;
constexpr long kJointSteps = 500;
constexpr int kRounds = 3;
// A number whose places all break a rule looks this many rings further out for one that
// breaks less.
constexpr size_t kFurtherRings = 6;
// The neighbourhoods round a number left without a place whose numbers give way to it.
constexpr double kNeighbourhoods[] = {200, 350};
// How often the numbers are placed anew, those left without a place first.
constexpr int kMostRounds = 4;
// The points round one whose number finds no place that stand together with it in rows: those
// this near, else those further.
constexpr double kCrowds[] = {250, 500};
// Those left without a place are placed anew with their crowd (the nearer) among so many places
// each, looked at for at most kLastSteps steps.
constexpr size_t kJointPlaces = 48;
constexpr long kLastSteps = 20000;

// The numbers of a part, each at the first of its places clear of those placed before it: the
// numbers that keep the chart's own place first, in the chart's order, then those with the
// fewest places.
class OneByOne {
public:
    OneByOne(const NumberPlaces& places, const PlacedNumbers& placed,
             const std::vector<size_t>& members, Reach reach)
        : m_places(places),
          m_placed(placed),
          m_members(members),
          m_reach(reach),
          m_of(members.size()) {}

    std::vector<std::optional<Place>> place() {
        const size_t count = m_members.size();
        // A number that keeps the chart's own place needs no other: the others of such a
        // number are looked for only when a number placed before it takes that place.
        std::vector<bool> looked(count, false);
        for (size_t k = 0; k < count; ++k)
            if (auto p = m_places.asPut(number(k))) m_of[k] = {*p};
        lookFor([&](size_t k) { return m_of[k].empty(); }, kEnoughPlaces, kMostPlaces, looked);
        while (!pass() && lookFor([&](size_t k) { return !m_chosen[k] && !looked[k]; },
                                  kEnoughPlaces, kMostPlaces, looked)) {
        }
        if (placedAll()) return m_chosen;
        // Those left without a place look further; then the numbers in their way look for
        // their other places too.
        lookFor([&](size_t k) { return !m_chosen[k]; }, kMostWidePlaces, kMostWidePlaces, looked);
        if (pass()) return m_chosen;
        std::vector<bool> inWay(count, false);
        const auto filed = chosenFiled();
        const PlacedNumbers& chosen = filed.first;
        const std::vector<size_t>& chosenAs = filed.second;
        for (size_t k = 0; k < count; ++k) {
            if (m_chosen[k]) continue;
            for (const Place& p : m_of[k])
                chosen.inWay(p, false, [&](size_t c) {
                    inWay[chosenAs[c]] = true;
                    return true;
                });
        }
        lookFor([&](size_t k) { return inWay[k] && m_of[k].size() < kMostPlaces; }, kMostPlaces,
                kMostPlaces, looked);
        if (!pass()) together();
        if (!placedAll()) allAtOnce();
        return m_chosen;
    }

    // The order the last pass placed them in.
    const std::vector<size_t>& order() const { return m_order; }

private:
    const PointNumber& number(size_t k) const { return m_places.chart().numbers[m_members[k]]; }

    // The places of the numbers `these` looked for ahead, all at once.
    void lookAhead(const std::vector<size_t>& these, size_t enough) const {
        std::vector<size_t> numbers;
        for (const size_t k : these) numbers.push_back(m_members[k]);
        m_places.lookAhead(numbers, m_reach, enough);
    }

    // The places of the numbers `which` picks, all looked for at once. Whether there were any.
    template <typename Which>
    bool lookFor(Which which, size_t enough, size_t most, std::vector<bool>& looked) {
        std::vector<size_t> these;
        for (size_t k = 0; k < m_members.size(); ++k)
            if (which(k)) these.push_back(k);
        lookAhead(these, enough);
        for (const size_t k : these) {
            m_of[k] = m_places.places(number(k), m_reach, enough, most);
            looked[k] = true;
        }
        return !these.empty();
    }

    bool placedAll() const {
        return std::all_of(m_chosen.begin(), m_chosen.end(), [](const auto& p) { return p; });
    }

    // Every number placed anew at once among its places, each one's place of the last try
    // first, no two in each other's way; where no way is found, as many as the search leaves
    // out of one another's way keep theirs.
    void allAtOnce() {
        const size_t count = m_members.size();
        std::vector<size_t> some;
        std::vector<std::vector<Place>> of;
        for (size_t k = 0; k < count; ++k) {
            std::vector<Place> its = m_of[k];
            if (m_chosen[k]) {
                const auto was = std::find_if(its.begin(), its.end(), [&](const Place& p) {
                    return samePlace(p, *m_chosen[k]);
                });
                if (was != its.end()) std::rotate(its.begin(), was, was + 1);
            }
            std::erase_if(its, [&](const Place& p) { return !m_placed.clear(p); });
            if (its.empty()) continue;
            some.push_back(k);
            of.push_back(std::move(its));
        }
        const auto found = placeAllTogether(of, m_places.drawing());
        m_chosen.assign(count, std::nullopt);
        for (size_t s = 0; s < some.size(); ++s)
            if (found[s]) m_chosen[some[s]] = of[s][*found[s]];
    }

    // The numbers still without a free place, each placed anew together with the numbers near
    // it, a neighbourhood at a time: numbers that share one in their way, or stand in one
    // another's, go together.
    void together() {
        std::vector<size_t> left;
        for (const size_t k : m_order)
            if (!m_chosen[k] && !m_of[k].empty()) left.push_back(k);
        const auto filed = chosenFiled();
        const PlacedNumbers& chosen = filed.first;
        const std::vector<size_t>& chosenAs = filed.second;
        std::vector<std::vector<size_t>> inWay(left.size());
        for (size_t a = 0; a < left.size(); ++a) {
            for (const Place& p : m_of[left[a]])
                chosen.inWay(p, false, [&](size_t c) {
                    inWay[a].push_back(chosenAs[c]);
                    return true;
                });
            std::sort(inWay[a].begin(), inWay[a].end());
            inWay[a].erase(std::unique(inWay[a].begin(), inWay[a].end()), inWay[a].end());
        }
        std::vector<size_t> cluster(left.size());
        std::iota(cluster.begin(), cluster.end(), size_t{0});
        auto root = [&](size_t a) {
            while (cluster[a] != a) a = cluster[a] = cluster[cluster[a]];
            return a;
        };
        // What each one's places cover: two whose places cover parts apart have none in each
        // other's way.
        std::vector<Box> cover(left.size(), kNoBox);
        for (size_t a = 0; a < left.size(); ++a)
            for (const Place& p : m_of[left[a]]) {
                const Box e = p.extent();
                cover[a] = cover[a].with({e.left, e.top}).with({e.right, e.bottom});
            }
        for (size_t a = 0; a < left.size(); ++a)
            for (size_t b = a + 1; b < left.size(); ++b) {
                if (root(a) == root(b)) continue;
                const bool shared =
                    std::find_first_of(inWay[a].begin(), inWay[a].end(), inWay[b].begin(),
                                       inWay[b].end()) != inWay[a].end();
                if (shared ||
                    (distance(grown(cover[b], kApartAcross), cover[a]) == 0 &&
                     std::any_of(m_of[left[a]].begin(), m_of[left[a]].end(),
                                 [&](const Place& p) { return clashesAny(m_of[left[b]], p); })))
                    cluster[root(b)] = root(a);
            }
        // The places of every number that may join, looked for at once ahead of the parts.
        std::vector<size_t> mayJoin = left;
        for (const auto& way : inWay) mayJoin.insert(mayJoin.end(), way.begin(), way.end());
        lookAhead(mayJoin, kMostWidePlaces);
        // And of those in the way of theirs.
        std::vector<size_t> further;
        for (const size_t j : mayJoin)
            if (m_chosen[j])
                for (const Place& p :
                     m_places.places(number(j), m_reach, kMostWidePlaces, kMostWidePlaces))
                    chosen.inWay(p, false, [&](size_t c) {
                        further.push_back(chosenAs[c]);
                        return true;
                    });
        lookAhead(further, kMostWidePlaces);
        for (size_t a = 0; a < left.size(); ++a) {
            if (root(a) != a) continue;
            std::vector<size_t> members;
            for (size_t b = 0; b < left.size(); ++b)
                if (root(b) == a) members.push_back(left[b]);
            // Among the places they have looked at so far first, then among more and more of
            // theirs: the one that finds room may stand far out.
            for (const size_t most : {kMostWidePlaces, 2 * kMostWidePlaces})
                if (jointly(members, most)) break;
        }
    }

    // The numbers placed, filed (those in the way of a place are found without looking at
    // every one), and which each is.
    std::pair<PlacedNumbers, std::vector<size_t>> chosenFiled() const {
        std::pair<PlacedNumbers, std::vector<size_t>> filed(PlacedNumbers(m_places.drawing()), {});
        for (size_t j = 0; j < m_chosen.size(); ++j)
            if (m_chosen[j]) {
                filed.first.add(*m_chosen[j]);
                filed.second.push_back(j);
            }
        return filed;
    }

    // Whether a place stands in the way of any of `places`.
    static bool clashesAny(const std::vector<Place>& places, const Place& q) {
        const Box extent = q.extent();
        return std::any_of(places.begin(), places.end(), [&](const Place& p) {
            return distance(grown(p.extent(), kApartAcross), extent) == 0 && clash(p, q);
        });
    }

    static bool samePlace(const Place& a, const Place& b) {
        return distance(a.ink.centre(), b.ink.centre()) == 0 &&
               a.leader.has_value() == b.leader.has_value();
    }

    // The numbers `members`, without a place, placed anew together with the numbers near them:
    // each at one of its free places clear of the numbers that stay, no two in each other's
    // way; the members among their first `most` places, the others at the place they have
    // where they can, else among their first few. Those near are those in the way of the
    // members' places, and those in the way of theirs. Each then takes its best place the
    // others leave free, the chart's own first.
    bool jointly(const std::vector<size_t>& members, size_t most) {
        std::vector<size_t> group = members;
        std::vector<std::vector<Place>> of;
        lookAhead(members, most);
        for (const size_t k : members)
            of.push_back(m_places.places(number(k), m_reach, most, most));
        auto filed = chosenFiled();
        PlacedNumbers& chosen = filed.first;
        const std::vector<size_t>& chosenAs = filed.second;
        for (size_t from = 0, level = 0; level < 2; ++level) {
            const size_t to = group.size();
            for (size_t g = from; g < to; ++g) {
                std::vector<size_t> inWay;
                for (const Place& p : of[g])
                    chosen.inWay(p, false, [&](size_t c) {
                        inWay.push_back(chosenAs[c]);
                        return true;
                    });
                std::sort(inWay.begin(), inWay.end());
                inWay.erase(std::unique(inWay.begin(), inWay.end()), inWay.end());
                for (const size_t j : inWay) {
                    if (group.size() == kMostJoint) break;
                    if (std::find(group.begin(), group.end(), j) != group.end()) continue;
                    group.push_back(j);
                }
            }
            // Those that joined: where they stand, then their other places.
            const std::vector<size_t> joined(group.begin() + static_cast<long>(to), group.end());
            lookAhead(joined, kMostWidePlaces);
            for (const size_t j : joined) {
                std::vector<Place> its{*m_chosen[j]};
                for (const Place& p :
                     m_places.places(number(j), m_reach, kMostWidePlaces, kMostWidePlaces))
                    if (!samePlace(p, *m_chosen[j])) its.push_back(p);
                of.push_back(std::move(its));
            }
            from = to;
        }
        // Each one's free places clear of the numbers that stay, and of those of other parts.
        for (size_t c = 0; c < chosenAs.size(); ++c)
            if (std::find(group.begin(), group.end(), chosenAs[c]) != group.end()) chosen.remove(c);
        for (auto& places : of)
            std::erase_if(places, [&](const Place& p) {
                return !p.free() || !m_placed.clear(p) || !chosen.clear(p);
            });
        const auto found = placeTogether(of, grown(m_places.drawing(), m_places.drawing().height()),
                                         false, kJointSteps);
        if (!found) return false;
        std::vector<const Place*> at(group.size());
        for (size_t g = 0; g < group.size(); ++g) at[g] = &of[g][(*found)[g]];
        for (int round = 0; round < kRounds; ++round) {
            bool moved = false;
            for (size_t g = 0; g < group.size(); ++g) {
                if (at[g]->asPut) continue;
                for (const Place& p : of[g]) {
                    if (!p.asPut && !p.betterThan(*at[g])) continue;
                    bool clear = true;
                    for (size_t h = 0; h < group.size() && clear; ++h)
                        clear = h == g || !clash(p, *at[h]);
                    if (!clear) continue;
                    at[g] = &p;
                    moved = true;
                    break;
                }
            }
            if (!moved) break;
        }
        for (size_t g = 0; g < group.size(); ++g) m_chosen[group[g]] = *at[g];
        return true;
    }

    bool pass() {
        const size_t count = m_members.size();
        m_chosen.assign(count, std::nullopt);
        m_order.clear();
        for (size_t k = 0; k < count; ++k)
            if (!m_of[k].empty() && m_of[k].front().asPut) m_order.push_back(k);
        const size_t own = m_order.size();
        for (size_t k = 0; k < count; ++k)
            if (m_of[k].empty() || !m_of[k].front().asPut) m_order.push_back(k);
        std::stable_sort(m_order.begin() + static_cast<long>(own), m_order.end(),
                         [&](size_t a, size_t b) {
                             return std::pair(m_of[a].empty(), m_of[a].size()) <
                                    std::pair(m_of[b].empty(), m_of[b].size());
                         });
        PlacedNumbers here(m_places.drawing());
        for (const size_t k : m_order)
            for (const Place& p : m_of[k])
                if (here.clear(p) && m_placed.clear(p)) {
                    m_chosen[k] = p;
                    here.add(p);
                    break;
                }
        return placedAll();
    }

    const NumberPlaces& m_places;
    const PlacedNumbers& m_placed;
    const std::vector<size_t>& m_members;
    Reach m_reach;
    std::vector<std::vector<Place>> m_of;  // each one's places, best first
    std::vector<std::optional<Place>> m_chosen;
    std::vector<size_t> m_order;
};

}  // namespace

std::optional<std::vector<Place>> freePlaces(const NumberPlaces& places,
                                             const PlacedNumbers& placed,
                                             const std::vector<size_t>& members, Reach reach) {
    OneByOne search(places, placed, members, reach);
    std::vector<Place> out;
    for (const auto& p : search.place()) {
        if (!p) return std::nullopt;
        out.push_back(*p);
    }
    return out;
}

namespace {

// A number left without a place, its circle hemmed in by the numbers placed round it: those
// nearest it (of `members`, as `index` files them in `placed`) give way, it takes its place,
// and they take theirs anew, a wider neighbourhood where a narrow one is not enough. Whether it
// found its place; where not, everything stays as it was.
bool makeRoom(const NumberPlaces& places, PlacedNumbers& placed, const std::vector<size_t>& members,
              std::vector<std::optional<Place>>& chosen, std::vector<size_t>& index, size_t k) {
    const auto& numbers = places.chart().numbers;
    const Point centre = places.own(numbers[members[k]]).centre;
    for (const double near : kNeighbourhoods) {
        std::vector<size_t> away;  // the members that give way, nearest first
        for (size_t j = 0; j < members.size(); ++j)
            if (j != k && chosen[j] && distance(centre, chosen[j]->extent()) < near)
                away.push_back(j);
        if (away.empty()) continue;
        std::sort(away.begin(), away.end(), [&](size_t a, size_t b) {
            return distance(centre, chosen[a]->extent()) < distance(centre, chosen[b]->extent());
        });
        for (const size_t j : away) placed.remove(index[j]);
        // It first, at the place that breaks the rules least; then they, one by one as the
        // numbers were first placed, those left without a place further out.
        struct Taken {
            size_t member, index;
            Place place;
        };
        std::vector<Taken> taken;
        if (auto p = furthest(places, placed, numbers[members[k]]))
            taken.push_back({k, placed.add(*p), *p});
        if (!taken.empty()) {
            std::vector<size_t> awayMembers;
            for (const size_t j : away) awayMembers.push_back(members[j]);
            OneByOne search(places, placed, awayMembers, Reach::Far);
            const std::vector<std::optional<Place>> found = search.place();
            for (size_t a = 0; a < away.size(); ++a)
                if (found[a]) taken.push_back({away[a], placed.add(*found[a]), *found[a]});
            for (const size_t a : search.order()) {
                if (found[a]) continue;
                auto p = furthest(places, placed, numbers[members[away[a]]]);
                if (!p) break;
                taken.push_back({away[a], placed.add(*p), *p});
            }
        }
        if (taken.size() == away.size() + 1) {
            for (const Taken& t : taken) {
                chosen[t.member] = t.place;
                index[t.member] = t.index;
            }
            return true;
        }
        // Undone: those taken go, those that gave way come back.
        for (const Taken& t : taken) placed.remove(t.index);
        for (const size_t j : away) placed.restore(index[j]);
    }
    return false;
}

// What placing a part's numbers came to: each one's place and where `placed` files it, and
// those left without a place.
struct Outcome {
    std::vector<std::optional<Place>> chosen;
    std::vector<size_t> index;
    std::vector<size_t> stuck;

    explicit Outcome(size_t count) : chosen(count), index(count, PlacedNumbers::kNone) {}
    void take(size_t k, const Place& p, PlacedNumbers& placed) {
        chosen[k] = p;
        index[k] = placed.add(p);
    }
    void undo(PlacedNumbers& placed) const {
        for (const size_t i : index)
            if (i != PlacedNumbers::kNone) placed.remove(i);
    }
};

// The numbers `members`: those of `first` at the places that break the rules least, then the
// others one by one, then those without a place further out, the numbers round them giving way
// where they must.
Outcome oneByOne(const NumberPlaces& places, PlacedNumbers& placed,
                 const std::vector<size_t>& members, const std::vector<size_t>& first) {
    const auto& numbers = places.chart().numbers;
    Outcome out(members.size());
    for (const size_t k : first)
        if (auto p = furthest(places, placed, numbers[members[k]])) out.take(k, *p, placed);
    std::vector<size_t> rest, restMembers;
    for (size_t k = 0; k < members.size(); ++k)
        if (std::find(first.begin(), first.end(), k) == first.end()) {
            rest.push_back(k);
            restMembers.push_back(members[k]);
        }
    OneByOne search(places, placed, restMembers, Reach::Far);
    const std::vector<std::optional<Place>> found = search.place();
    for (size_t r = 0; r < rest.size(); ++r)
        if (found[r]) out.take(rest[r], *found[r], placed);
    std::vector<size_t> left = first;
    for (const size_t r : search.order()) left.push_back(rest[r]);
    for (const size_t k : left) {
        if (out.chosen[k]) continue;
        if (auto p = furthest(places, placed, numbers[members[k]])) {
            out.take(k, *p, placed);
        } else if (!makeRoom(places, placed, members, out.chosen, out.index, k)) {
            out.stuck.push_back(k);
        }
    }
    return out;
}

// The numbers of `members` whose points stand within `reach` of those of `stuck`.
std::vector<size_t> crowdOf(const NumberPlaces& places, const std::vector<size_t>& members,
                            const std::vector<size_t>& stuck, double reach) {
    const auto& numbers = places.chart().numbers;
    auto centre = [&](size_t k) { return places.own(numbers[members[k]]).centre; };
    std::vector<size_t> crowd;
    for (size_t k = 0; k < members.size(); ++k)
        if (std::any_of(stuck.begin(), stuck.end(),
                        [&](size_t s) { return distance(centre(s), centre(k)) < reach; }))
            crowd.push_back(k);
    return crowd;
}

// A place of number `n` on ring `r` at `ink`, the `i`th of the ring's inks that stand on
// nothing, as furthest() weighs it, where it is one: clear of the numbers `placed`, its faults
// (counted up to `bound`) with the lines of those it comes near. (Far out, what a place breaks
// of the chart's own is looked for once: counted further than `bound`, it breaks more than
// `bound` however far it is counted.)
std::optional<Place> weighed(const NumberPlaces& places, const PlacedNumbers& placed,
                             const PointNumber& n, size_t r, size_t i, const Box& ink, int bound) {
    // Its ink clear of the numbers placed and their lines, before its own line is looked for.
    if (!placed.clear(nowhere(ink), true)) return std::nullopt;
    // Far out, the line leaves its circle straight towards it: turned a little, it would run
    // over as much. Where that line runs into a number placed, what it runs over of the chart
    // is not asked.
    Place p;
    if (reachOf(r) >= Reach::Far) {
        Place line = nowhere(ink);
        line.leader = places.straightLine(n, ink);
        if (!line.leader || !placed.clear(line, true)) return std::nullopt;
        p = places.straightTo(n, r, i, ink, bound);
    } else {
        p = places.placeOnRing(n, r, ink, bound);
    }
    if (p.faults >= kBlocked || !placed.clear(p, true)) return std::nullopt;
    p.faults += kOverLeader * placed.linesNear(p);
    return p;
}

// Of so many numbers and more (most of them left without a place nearer: rows took what they
// could), eachFurthest() looks at each one's rings on all the machine's cores at once.
constexpr size_t kShared = 4;

// The numbers of `members` left without a place in `out` (a crowd where one number after
// another leaves one or two without), placed anew with their crowd: no two in each other's
// way, each among its free places far out, and those left without a place also among the
// places that break the rules least, however far out. Whether they found their places; where
// not, everything stays as it was.
bool crowdTogether(const NumberPlaces& places, PlacedNumbers& placed,
                   const std::vector<size_t>& members, Outcome& out) {
    const auto& numbers = places.chart().numbers;
    const std::vector<size_t> crowd = crowdOf(places, members, out.stuck, kCrowds[0]);
    std::vector<size_t> crowdMembers;
    for (const size_t k : crowd) crowdMembers.push_back(members[k]);
    for (const size_t k : crowd)
        if (out.index[k] != PlacedNumbers::kNone) placed.remove(out.index[k]);
    places.lookAhead(crowdMembers, Reach::Far, kJointPlaces);
    std::vector<std::vector<Place>> of;
    for (const size_t k : crowd) {
        const PointNumber& n = numbers[members[k]];
        std::vector<Place> its = places.places(n, Reach::Far, kJointPlaces, kJointPlaces);
        std::erase_if(its, [&](const Place& p) { return !placed.clear(p); });
        if (std::find(out.stuck.begin(), out.stuck.end(), k) != out.stuck.end()) {
            std::vector<Place> weighedAll;
            for (size_t r = 0; r < ringCount(); ++r) {
                const std::vector<Box> inks = places.inksOnNothing(n, r);
                for (size_t i = 0; i < inks.size(); ++i)
                    if (auto p = weighed(places, placed, n, r, i, inks[i], kBlocked - 1))
                        weighedAll.push_back(*p);
            }
            std::stable_sort(weighedAll.begin(), weighedAll.end(),
                             [](const Place& a, const Place& b) { return a.betterThan(b); });
            if (weighedAll.size() > kJointPlaces) weighedAll.resize(kJointPlaces);
            its.insert(its.end(), weighedAll.begin(), weighedAll.end());
        }
        of.push_back(std::move(its));
    }
    if (const auto found = placeTogether(of, grown(places.drawing(), places.drawing().height()),
                                         false, kLastSteps)) {
        for (size_t c = 0; c < crowd.size(); ++c) {
            out.chosen[crowd[c]] = of[c][(*found)[c]];
            out.index[crowd[c]] = placed.add(*out.chosen[crowd[c]]);
        }
        out.stuck.clear();
        return true;
    }
    for (const size_t k : crowd)
        if (out.index[k] != PlacedNumbers::kNone) placed.restore(out.index[k]);
    return false;
}

}  // namespace

std::vector<Place> placeOneByOne(const NumberPlaces& places, PlacedNumbers& placed,
                                 const std::vector<size_t>& members) {
    const auto& numbers = places.chart().numbers;
    Outcome out = oneByOne(places, placed, members, {});
    // Some left without a place in a crowd: their crowd placed anew together, where that finds
    // a way (the numbers that move are those near them); else the numbers of the crowd's points
    // go first, in rows beside it, each line bending on its way; else those left go first among
    // the others, to take their places while there are ways out.
    if (!out.stuck.empty()) crowdTogether(places, placed, members, out);
    for (int round = 0; !out.stuck.empty() && round < kMostRounds; ++round) {
        const std::vector<size_t> stuck = out.stuck;
        out.undo(placed);
        // The crowd round them, the nearer first.
        const std::vector<size_t> crowd = crowdOf(
            places, members, stuck, kCrowds[std::min<size_t>(round, std::size(kCrowds) - 1)]);
        std::vector<size_t> crowdMembers;
        for (const size_t k : crowd) crowdMembers.push_back(members[k]);
        if (auto rows = round < static_cast<int>(std::size(kCrowds))
                            ? rowsBeside(places, placed, crowdMembers, true)
                            : std::nullopt) {
            std::vector<size_t> rest, restMembers;
            for (size_t k = 0; k < members.size(); ++k)
                if (std::find(crowd.begin(), crowd.end(), k) == crowd.end()) {
                    rest.push_back(k);
                    restMembers.push_back(members[k]);
                }
            Outcome block(crowd.size());
            for (size_t c = 0; c < crowd.size(); ++c) block.take(c, (*rows)[c], placed);
            const Outcome others = oneByOne(places, placed, restMembers, {});
            out = Outcome(members.size());
            for (size_t c = 0; c < crowd.size(); ++c) {
                out.chosen[crowd[c]] = block.chosen[c];
                out.index[crowd[c]] = block.index[c];
            }
            for (size_t r = 0; r < rest.size(); ++r) {
                out.chosen[rest[r]] = others.chosen[r];
                out.index[rest[r]] = others.index[r];
            }
            for (const size_t r : others.stuck) out.stuck.push_back(rest[r]);
            continue;
        }
        out = oneByOne(places, placed, members, stuck);
    }
    // Those still without a place (a crowd where the crowd's numbers in rows, too, always leave
    // one or two without): their crowd placed anew together once more, among what stands now.
    if (!out.stuck.empty()) crowdTogether(places, placed, members, out);
    // A number for which the chart leaves no place at all stays where the chart puts it.
    for (const size_t k : out.stuck) {
        Place p = nowhere(numbers[members[k]].ink);
        p.asPut = true;
        out.take(k, p, placed);
    }
    std::vector<Place> result;
    for (const auto& p : out.chosen) result.push_back(*p);
    return result;
}

std::optional<Place> furthest(const NumberPlaces& places, const PlacedNumbers& placed,
                              const PointNumber& n, const std::vector<PlacedNumbers>* copies) {
    std::optional<Place> best;
    size_t foundAt = 0;
    auto weigh = [&](size_t r, const Place& p) {
        if (!best || p.betterThan(*best)) {
            if (!best || !best->free()) foundAt = r;
            best = p;
        }
    };
    // With copies of the numbers placed for every hand, each ring is looked at on one of them,
    // all at once (`looked`); then the rings are weighed in turn as they would be one after
    // another (a place's faults counted further than the best's so far break no tie).
    std::vector<std::vector<Place>> looked;
    if (copies && places.hands() > 1 && copies->size() == places.hands()) {
        looked.resize(ringCount());
        places.shareOut(looked.size(), [&](size_t r, size_t hand, const NumberPlaces& by) {
            const std::vector<Box> inks = by.inksOnNothing(n, r);
            for (size_t i = 0; i < inks.size(); ++i)
                if (auto p = weighed(by, (*copies)[hand], n, r, i, inks[i], kBlocked - 1))
                    looked[r].push_back(*p);
        });
    }
    for (size_t r = 0; r < ringCount(); ++r) {
        if (best && best->free() && ringCost(r) >= best->cost) break;
        if (best && r > foundAt + kFurtherRings) break;
        if (!looked.empty()) {
            for (const Place& p : looked[r]) weigh(r, p);
            continue;
        }
        const std::vector<Box> inks = places.inksOnNothing(n, r);
        for (size_t i = 0; i < inks.size(); ++i)
            if (auto p =
                    weighed(places, placed, n, r, i, inks[i], best ? best->faults : kBlocked - 1))
                weigh(r, *p);
    }
    return best;
}

std::vector<Place> eachFurthest(const NumberPlaces& places, PlacedNumbers& placed,
                                const std::vector<size_t>& members, bool oneRoomlessEndsAll) {
    std::vector<Place> at;
    bool ended = false;
    // A copy of the numbers placed for each hand that looks far out.
    std::vector<PlacedNumbers> copies;
    if (members.size() >= kShared) copies.assign(places.hands(), placed);
    for (const size_t k : members) {
        const PointNumber& n = places.chart().numbers[k];
        const std::optional<Place> found =
            ended ? std::nullopt : furthest(places, placed, n, copies.empty() ? nullptr : &copies);
        ended = oneRoomlessEndsAll && !found;
        at.push_back(found.value_or(nowhere(n.ink)));
        placed.add(at.back());
        for (PlacedNumbers& copy : copies) copy.add(at.back());
    }
    return at;
}

std::vector<Place> mostInRows(const std::vector<size_t>& members, const RowsOfFirst& rows,
                              const NumberPlaces& places, const PlacedNumbers& placed,
                              bool shared) {
    auto first = [&](size_t count) {
        return std::vector<size_t>(members.begin(),
                                   members.begin() + static_cast<std::ptrdiff_t>(count));
    };
    const size_t within = std::max<size_t>(1, members.size() / kWithinFew);
    // As many levels of the halving at once as the hands have room for: 2^levels - 1 counts.
    const size_t hands = shared ? places.hands() : 1;
    size_t levels = 0;
    while ((size_t{2} << levels) - 1 <= hands) ++levels;
    std::vector<PlacedNumbers> copies;
    if (levels > 1) copies.assign(hands, placed);
    std::vector<Place> at;
    size_t taken = 0, untaken = members.size();
    int from = 0;  // where the rows of the last count taken stand among those looked at
    while (untaken - taken > within) {
        // The counts the next levels may look at, each level's after the one before it.
        std::vector<size_t> counts;
        if (levels > 1) {
            std::vector<std::pair<size_t, size_t>> spans{{taken, untaken}};
            for (size_t level = 0; level < levels && !spans.empty(); ++level) {
                std::vector<std::pair<size_t, size_t>> next;
                for (const auto& [low, high] : spans) {
                    if (high - low <= within) continue;
                    const size_t count = (low + high) / 2;
                    counts.push_back(count);
                    next.push_back({count, high});
                    next.push_back({low, count});
                }
                spans = std::move(next);
            }
        }
        std::vector<std::optional<std::vector<Place>>> found(counts.size());
        std::vector<int> foundFrom(counts.size(), from);
        if (counts.size() > 1)
            places.shareOut(counts.size(), [&](size_t t, size_t hand, const NumberPlaces& by) {
                found[t] = rows(first(counts[t]), by, copies[hand], foundFrom[t]);
            });
        // The halving, one level after another: with what was looked at ahead while it lasts.
        for (size_t level = 0; level < levels && untaken - taken > within; ++level) {
            const size_t count = (taken + untaken) / 2;
            const auto ahead = std::find(counts.begin(), counts.end(), count);
            const auto t = static_cast<size_t>(ahead - counts.begin());
            int rowsFrom = from;
            auto rowsOf = ahead != counts.end() ? std::move(found[t])
                                                : rows(first(count), places, placed, rowsFrom);
            if (rowsOf) {
                at = std::move(*rowsOf);
                taken = count;
                from = ahead != counts.end() ? foundFrom[t] : rowsFrom;
            } else {
                untaken = count;
            }
        }
    }
    return at;
}

}  // namespace pallodex::chart

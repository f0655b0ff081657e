#pragma once
// The two scope guards every navigator action is built from. The FLIP set is the working set
// only inside a FlipSetCurrent scope, and an option an action switches for its work is kept
// by a KeptValues scope: both put the state back on every way out (a return, a refusal, an
// exception), so that between actions the one-dimensional set is current and the user's
// options are the user's.
#include <cstdint>
#include <tuple>

#include "main/project/model.h"

namespace flip {

class FlipSetCurrent {
public:
    // What happens to the working set's changes when the scope ends: Store puts them into the
    // FLIP set (a step that computes FLIP data), Drop forgets them (a step that only draws or
    // shows FLIP data).
    enum class Changes { Store, Drop };

    FlipSetCurrent(project::ProjectData& data, Changes changes);
    ~FlipSetCurrent();
    FlipSetCurrent(const FlipSetCurrent&) = delete;
    FlipSetCurrent& operator=(const FlipSetCurrent&) = delete;

private:
    project::ProjectData& m_data;
    Changes m_changes;
};

// Keeps the values of the given variables and puts them back when the scope ends.
template <class... T>
class KeptValues {
public:
    explicit KeptValues(T&... values) : m_refs(values...), m_kept(values...) {}
    ~KeptValues() { m_refs = m_kept; }
    KeptValues(const KeptValues&) = delete;
    KeptValues& operator=(const KeptValues&) = delete;

private:
    std::tuple<T&...> m_refs;
    std::tuple<T...> m_kept;
};

// The options the seismic-coefficient steps switch: the coefficient request and the design
// standard.
class KeptKhOptions : public KeptValues<bool, std::int16_t> {
public:
    explicit KeptKhOptions(project::AnalysisOptions& options)
        : KeptValues(options.calculateKh, options.designStandard) {}
};

}  // namespace flip

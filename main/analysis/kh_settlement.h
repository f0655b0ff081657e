#pragma once
// The final seismic coefficient for verification, settled in this one place: recomputed from
// the calculator's full-precision intermediate values (sek_kh.dat carries it with 3 decimals
// only), by structure type, and the general structure's coefficient from the peak of the
// surface wave. The runs and the FLIP navigator settle; the chapter writer only prints what
// was settled. The stored values are never rounded; the rounding rule acts on printed lines.
#include <optional>
#include <string>

#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

// kh(α) = A (Da / 10)^(−e) α / 980 + c.
double characteristicKh(double a, double e, double c, double da, double alpha);

// The parameter slot (H, Tb, Tu, Da) of the working set's structure; none for the breakwater,
// the arbitrary quay, the pier and the fishing-port general structure.
std::optional<int> structureSlot(const project::ProjectData& data);

// Whether the conditions call for a formula with the allowable deformation Da (quays, deep
// mixing, the fishing-port gravity quay), and the message that refuses a Da of 0 or less.
bool needsAllowableDeformation(const project::ProjectData& data);
common::Status checkAllowableDeformation(const project::ProjectData& data);

// Stores DesignKh, BodyKh and ImprovedBodyKh of the working set: the breakwater keeps the
// calculator's value (limited to 0.05..0.25 when the program's command line is the switch
// "/ulno"), the quays take kh of the reduced peak, deep mixing three values, the
// open-type pier PierSa / 980. A Da of 0 or less, or a value that is not a number, is refused
// with a message and nothing is stored.
common::Status settleKh(project::ProjectData& data);
// Whether the settled breakwater coefficient stands at a limit of "/ulno" (its chapter then
// prints the page of the limited value).
bool khAtUlnoLimit(const project::ProjectData& data);

// The fishing-port general structure: |peak| / 980 up to 200 gal, (1/3)(|peak| / 980)^(1/3)
// above. Stores it in DesignKh and 0 in the other two; a peak that is not a number is refused.
double generalStructureKh(double peak);
common::Status settleGeneralKh(project::ProjectData& data);

}  // namespace analysis

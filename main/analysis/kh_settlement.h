#pragma once
// The final seismic coefficient for verification: recomputed from the calculator's
// full-precision intermediate values (sek_kh.dat carries it with 3 decimals only), by
// structure type, and the general structure's coefficient from the peak of the surface wave.
// The stored values are never rounded; the rounding rule acts on printed lines only.
#include <string>

#include "common/result.h"
#include "main/project/model.h"

namespace analysis {

// kh(α) = A (Da / 10)^(−e) α / 980 + c.
double characteristicKh(double a, double e, double c, double da, double alpha);

// Stores DesignKh, BodyKh and ImprovedBodyKh of the working set as the coefficient chapter
// settles them: the breakwater keeps the calculator's value (limited to 0.05..0.25 under the
// command-line switch "/ulno"), the quays take kh of the reduced peak, deep mixing three
// values, the open-type pier PierSa / 980. An allowable deformation of 0 or less has no
// coefficient: refused, nothing stored.
common::Status settleKh(project::ProjectData& data, const std::string& commandLine);

// The fishing-port general structure: |peak| / 980 up to 200 gal, (1/3)(|peak| / 980)^(1/3)
// above. Stores it in DesignKh and 0 in the other two.
double generalStructureKh(double peak);
void settleGeneralKh(project::ProjectData& data);

}  // namespace analysis

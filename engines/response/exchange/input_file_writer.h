#pragma once
// input.dat as the main program writes it for one run, beside the engine's reader
// (readInputFile in engine_input.h): the method record, the control record, the switches, the
// sublayers, one material per sublayer, the damping sets, the output points and the spectrum
// record. List lines for the records, print lines for the point depths.
#include <array>
#include <string>
#include <vector>

#include "engines/response/exchange/files.h"

namespace dravolt {

struct InputSublayer {
    double density = 0;    // t/m3
    double vs = 0;         // m/s
    double thickness = 0;  // m; 0 for the base
    int dampingSet = 0;    // 0: none
};

struct InputMaterial {
    double alpha = 0;  // Rayleigh damping
    double beta = 0;
    int type = -1;
    // The type's parameter line (none for type 6; type 0 uses the curve below instead).
    std::vector<double> params;
    // Type 0: the point count as written and its points.
    int curvePoints = 0;
    std::vector<double> strains, ratios, dampings;
};

struct InputDeck {
    bool shakeMethod = true;
    double cornerFrequency = 6.0;
    int waveKind = 3;
    bool accelPoints = false;   // record 7 and the ACCEL flag
    bool stressPoints = false;  // record 8 and the STRAS flag
    double tolerance = 0.05;
    bool backAnalysis = false;
    bool noStrainDependence = false;
    std::vector<InputSublayer> sublayers;  // from the top, the base last
    std::vector<InputMaterial> materials;  // one per sublayer
    std::vector<std::array<double, 7>> dampingSets;
    // Per sublayer, the depths below its top of the acceleration and of the stress points.
    std::vector<std::vector<double>> accelDepths, stressDepths;
    int periodCount = 256;
    double firstPeriod = 0.1;
    double lastPeriod = 10.0;
    double spectrumDamping = 0.05;
};

std::string inputFileText(const InputDeck& deck);

}  // namespace dravolt

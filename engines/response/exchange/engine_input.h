#pragma once
// The engine's input: input.dat (control records, layers, materials, damping models, output
// points, spectrum record) and the wave file, with their defaults and the checks that keep
// every table inside its limits.
#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/result.h"
#include "engines/response/exchange/free_format.h"
#include "engines/response/exchange/record_file.h"
#include "engines/response/exchange/wave_limits.h"

namespace dravolt {

// The four parameters of a material of a built-in type (the curves live with the engine).
using MaterialParams = std::array<float, 4>;

inline constexpr int kMaxLayers = 98;
inline constexpr int kMaxMaterials = 98;
inline constexpr int kMaxDampingModels = 98;
inline constexpr int kMaxCurvePoints = 99;
inline constexpr int kMaxPointsRead = 97;
inline constexpr int kMaxPeriods = 1024;
inline constexpr int kMaxMaterialType = 14;
// Far beyond any soil column, and within what single precision carries through the engine.
inline constexpr int kMaxIterationLimit = 1000;
inline constexpr float kMaxDensity = 100.0f;           // t/m3
inline constexpr float kMaxShearVelocity = 100000.0f;  // m/s
inline constexpr float kMaxThickness = 100000.0f;      // m

// Ends the run early with a console line and an exit code: 0 for the engine's own input
// messages (the caller notices the missing results), non-zero for input refused as unsafe.
class EngineStop : public std::runtime_error {
public:
    EngineStop(const std::string& message, int exitCode)
        : std::runtime_error(message), m_exitCode(exitCode) {}
    int exitCode() const { return m_exitCode; }

private:
    int m_exitCode;
};

inline constexpr int kRefusedExitCode = 2;

struct Layer {
    float rho = 0.0f;
    float vs = 0.0f;
    float thickness = 0.0f;
    int material = 0;      // 1-based
    int dampingModel = 0;  // 1-based; 0 or less: none
    float g0 = 0.0f;
    float top = 0.0f;  // level of the layer top (m, negative downwards)
    // Positions below the layer top; the points read come first, the engine's own last.
    std::vector<float> accelPoints;
    int accelRead = 0;
    std::vector<float> stressPoints;
    int stressRead = 0;
};

struct Material {
    float alpha = 0.0f;
    float beta = 0.0f;
    int type = 0;
    MaterialParams p{};
    // User curve (type 0).
    std::vector<float> strains, ratios, dampings;
};

struct DampingModel {
    int type = 0;
    std::array<float, 7> p{};
};

struct SpectrumRecord {
    int count = 0;
    float firstPeriod = 0.0f;
    float lastPeriod = 0.0f;
    float damping = 0.0f;
};

struct EngineInput {
    std::string methodWord;  // 4 raw bytes
    float cornerFrequency = 6.0f;
    int ns = 0;
    int nmat = 0;
    int nx = 0;
    int waveKind = 0;
    int spectrumFlag = 0;
    int accelFlag = 0;
    int stressFlag = 0;
    int iterationLimit = 100;
    float tolerance = 0.01f;
    int inputLayerFlag = 0;  // after reading: 0 (input at a layer top) or > 0 (back analysis)
    int noStrainDependence = 0;
    int inputLayer = 0;  // 1-based
    std::vector<Layer> layers;
    std::vector<Material> materials;
    std::vector<DampingModel> dampingModels;
    SpectrumRecord spectrum;
    int ndata = 0;
    float dt = 0.0f;
    float targetPeak = 0.0f;
    std::vector<float> samples;

    bool shakeMethod() const { return methodWord == "SHAK"; }
    bool backAnalysis() const { return inputLayerFlag > 0; }
};

// Header records written while the input is read: ACCEL and ACCE2 get the same records.
struct RecordHeaders {
    RecordWriter accel;
    RecordWriter stress;
    bool accelWritten = false;
    bool stressWritten = false;
};

// Reads input.dat (and, through readWave, the wave file) as the engine does, putting the
// header records into `headers` as it goes. Throws ReadError for unreadable text and
// EngineStop for the input messages and refused input.
void readInputFile(FreeFormatReader& reader, EngineInput& in, RecordHeaders& headers);
void readWave(FreeFormatReader& reader, EngineInput& in, RecordHeaders& headers);

// Reads input.dat and then the wave file from `folder` into `in`, with the header records
// into `headers` (also those completed before a failure, which the engine still writes).
// The error's message is the engine's console line; engineExitCode gives its exit code.
common::Status readEngineFiles(const std::filesystem::path& folder, EngineInput& in,
                               RecordHeaders& headers);
// The exit code of a failed readEngineFiles: 0 for the engine's own input messages,
// kRefusedExitCode for refused input, 1 for unreadable text.
int engineExitCode(const common::Error& error);

}  // namespace dravolt

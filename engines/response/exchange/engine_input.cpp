/*
 * Turns input.dat and the wave file into a filled EngineInput, replacing omitted settings with
 * defaults and stopping the run on values outside the limits. Both files are read strictly front
 * to back: counts and flags read early decide how many layers, materials, models and points are
 * read later, so the order of the reads is the file format. Header records for the result files
 * are collected along the way. Stops travel as exceptions up to readEngineFiles, which turns them
 * into an error whose detail engineExitCode later maps to the exit code.
 */
#include "engines/response/exchange/engine_input.h"

#include <cmath>

#include "common/filecase.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/material_tables.h"

namespace dravolt {

namespace {

[[noreturn]] void refuse(const std::string& what) {
    throw EngineStop("INPUT ERROR: " + what, kRefusedExitCode);
}

// Both bounds are inclusive: with a high of 98, 98 passes and 99 is refused. Run it before the
// count sizes a vector, since a negative int would turn into a huge size.
void checkCount(const char* what, int value, int low, int high) {
    if (value < low || value > high)
        refuse(std::string(what) + " = " + std::to_string(value) + " is outside " +
               std::to_string(low) + " to " + std::to_string(high));
}

std::string materialName(int number) { return "material " + std::to_string(number); }

// The curve is interpolated in the logarithm of the strain and divides by G/G0: strains have to
// be positive and ascending, ratios positive.
void checkUserCurve(const Material& m, int number) {
    // All three vectors have the same length, set by readMaterial, so one index serves them.
    for (size_t i = 0; i < m.strains.size(); ++i) {
        const std::string point = materialName(number) + " point " + std::to_string(i + 1);
        // The negated comparison also catches NaN, for which every ordering test is false;
        // isfinite then catches infinity.
        if (!(m.strains[i] > 0.0f) || !std::isfinite(m.strains[i]))
            refuse(point + " has a strain that is not positive");
        // Equal neighbours are refused too, as they would leave an interval of zero width to
        // interpolate over.
        if (i > 0 && !(m.strains[i] > m.strains[i - 1]))
            refuse(point + " has a strain not above the one before (strains must ascend)");
        if (!(m.ratios[i] > 0.0f) || !std::isfinite(m.ratios[i]))
            refuse(point + " has a G/G0 that is not positive");
        if (!std::isfinite(m.dampings[i])) refuse(point + " has a damping that is not a number");
    }
}

// The type decides how many values follow, so a wrong read here would shift everything after it in
// the file. The number is 1-based and serves the messages only.
void readMaterial(FreeFormatReader& reader, Material& m, int number) {
    reader.read(m.alpha, m.beta);
    reader.read(m.type);
    auto& p = m.p;
    switch (m.type) {
        case 0: {
            int count = 0;
            reader.read(count);
            if (count > kMaxCurvePoints)
                refuse("material " + std::to_string(number) + " has " + std::to_string(count) +
                       " curve points, more than " + std::to_string(kMaxCurvePoints));
            // A count of zero or less becomes size 0 before the cast can make a huge size of it;
            // the refusal follows after the reads.
            const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
            m.strains.assign(n, 0.0f);
            m.ratios.assign(n, 0.0f);
            m.dampings.assign(n, 0.0f);
            // The curve is stored by column, not by point: for 3 points the file gives three
            // strains, then three ratios, then three dampings.
            reader.readReals(m.strains);
            reader.readReals(m.ratios);
            reader.readReals(m.dampings);
            if (count < 1)
                refuse("material " + std::to_string(number) + " is a user curve without points");
            checkUserCurve(m, number);
            break;
        }
        case 1:
            reader.read(p[0], p[1], p[2]);
            break;
        case 2:
            reader.read(p[0], p[1]);
            break;
        case 3:
            reader.read(p[0], p[1], p[2], p[3]);
            break;
        case 4:
        case 14:
            reader.read(p[0], p[1], p[2], p[3]);
            // Zero or a negative value asks for the default, here 0.5 and 1.0. NaN is not replaced
            // by this test and is refused further down.
            if (p[2] <= 0.0f) p[2] = 0.5f;
            if (p[3] <= 0.0f) p[3] = 1.0f;
            break;
        case 5:
            reader.read(p[0], p[1], p[2]);
            if (p[1] <= 0.0f) p[1] = 0.5f;
            if (p[2] <= 0.0f) p[2] = 1.0f;
            break;
        case 7:
            reader.read(p[0], p[1], p[2], p[3]);
            // Only the first parameter of this type has no default.
            if (p[3] <= 0.0f) p[3] = 0.3f;
            if (p[1] <= 0.0f) p[1] = 0.5f;
            if (p[2] <= 0.0f) p[2] = 1.0f;
            break;
        default:
            // Type 15 and above ends the run with exit code 0, as an input message rather than a
            // refusal.
            if (m.type > kMaxMaterialType) throw EngineStop("MATERIAL DATA ERROR", 0);
            // Negative types carry one parameter and pass by the type-specific checks below; only
            // the finite test applies to them.
            if (m.type < 0) reader.read(p[0]);
            // 6 and 8 to 13 are fixed tables without parameters.
            break;
    }
    // Parameters the type does not read are still 0 from initialisation and pass.
    for (float v : p)
        if (!std::isfinite(v))
            refuse(materialName(number) + " has a parameter that is not a finite number");
    // The closed-form models divide the strain by their reference strain.
    if (m.type >= 1 && m.type <= 3 && !(p[0] > 0.0f))
        refuse("material " + std::to_string(number) + " of type " + std::to_string(m.type) +
               " has a reference strain that is not positive");
    // Below r = 1 the Ramberg-Osgood damping turns negative and its ratio has no root.
    if (m.type == 3 && !(p[2] >= 1.0f))
        refuse(materialName(number) + " of type 3 has an exponent r below 1");
    // The curve is built only to learn whether the parameters allow one; the result is dropped
    // when the function returns.
    BuiltCurve curve;
    if (m.type >= 4 && m.type <= kMaxMaterialType && !buildTableCurve(m.type, p, curve))
        refuse("material " + std::to_string(number) + " of type " + std::to_string(m.type) +
               " has parameters that give no curve (pressures and modulus ratios must be "
               "positive)");
}

// Point counts and positions of one kind, per layer, with their header records.
void readPoints(FreeFormatReader& reader, EngineInput& in, RecordWriter& out, bool accel) {
    // Each layer has its own count, even when it has no points, so the loop must run over all
    // layers to stay in step with the file.
    for (int i = 0; i < in.ns; ++i) {
        Layer& layer = in.layers[i];
        int count = 0;
        reader.read(count);
        if (count > kMaxPointsRead)
            refuse("layer " + std::to_string(i + 1) + " has " + std::to_string(count) +
                   " output points, more than " + std::to_string(kMaxPointsRead));
        // The count goes out as read, also when it is zero or negative; such a layer gets no
        // positions record and its read count stays 0.
        out.put(static_cast<std::int32_t>(count)).put(layer.thickness).end();
        if (count > 0) {
            std::vector<float> positions(count);
            reader.readReals(positions);
            for (float z : positions)
                if (!std::isfinite(z))
                    refuse("layer " + std::to_string(i + 1) +
                           " has an output point that is not a finite number");
            out.put(std::span<const float>(positions)).end();
            (accel ? layer.accelPoints : layer.stressPoints) = positions;
            (accel ? layer.accelRead : layer.stressRead) = count;
        }
    }
}

}  // namespace

void readInputFile(FreeFormatReader& reader, EngineInput& in, RecordHeaders& headers) {
    MethodRecord method = readMethodRecord(reader);
    in.methodWord = method.word;
    // A frequency of zero or less means the default of 6.0.
    in.cornerFrequency = method.frequency <= 0.0f ? 6.0f : method.frequency;

    reader.read(in.ns, in.nmat, in.nx, in.waveKind, in.spectrumFlag, in.accelFlag, in.stressFlag,
                in.iterationLimit, in.tolerance);
    // The default is set before the upper limit is tested, so a 0 in the file runs as 100.
    if (in.iterationLimit < 1) in.iterationLimit = 100;
    // Each pass is a full transform of the column: a limit beyond this is a damaged file, and
    // with a tiny tolerance it would never end.
    if (in.iterationLimit > kMaxIterationLimit)
        refuse("the iteration limit " + std::to_string(in.iterationLimit) + " is above " +
               std::to_string(kMaxIterationLimit));
    if (in.tolerance <= 0.0f) in.tolerance = 0.01f;
    checkCount("NS (number of layers)", in.ns, 1, kMaxLayers);
    checkCount("NMAT (number of materials)", in.nmat, 1, kMaxMaterials);
    checkCount("NX (number of damping models)", in.nx, 0, kMaxDampingModels);

    reader.read(in.inputLayerFlag, in.noStrainDependence);
    // The input layer is the last one unless the flag is negative. With 5 layers, -3 selects layer
    // 3 and resets the flag to 0, while -6 stops the run with exit code 0. A positive flag is kept
    // and means back analysis.
    in.inputLayer = in.ns;
    if (in.inputLayerFlag < 0) {
        if (-in.inputLayerFlag > in.ns) throw EngineStop("入力層がNSを超えています", 0);
        in.inputLayer = -in.inputLayerFlag;
        in.inputLayerFlag = 0;
    }

    // The written flags record which headers exist, so a caller can still write them if a later
    // read fails.
    if (in.accelFlag > 0) {
        headers.accel.put(static_cast<std::int32_t>(in.ns)).end();
        headers.accelWritten = true;
    }
    if (in.stressFlag > 0) {
        headers.stress.put(static_cast<std::int32_t>(in.ns)).end();
        headers.stressWritten = true;
    }

    in.layers.assign(in.ns, Layer{});
    for (int i = 0; i < in.ns; ++i) {
        Layer& layer = in.layers[i];
        reader.read(layer.rho, layer.vs, layer.thickness, layer.material, layer.dampingModel);
        // Without mass or stiffness the layer has no wave number: every result would be NaN.
        if (!(layer.rho > 0.0f) || !(layer.vs > 0.0f))
            refuse("layer " + std::to_string(i + 1) +
                   " has a density or shear-wave velocity that is not positive");
        if (layer.material < 1 || layer.material > in.nmat)
            refuse("layer " + std::to_string(i + 1) + " names material " +
                   std::to_string(layer.material) + " of 1 to " + std::to_string(in.nmat));
        // With no damping models in the file the layer's number is not checked at all; zero or
        // less passes because it means none.
        if (in.nx > 0 && layer.dampingModel > in.nx)
            refuse("layer " + std::to_string(i + 1) + " names damping model " +
                   std::to_string(layer.dampingModel) + " of 1 to " + std::to_string(in.nx));
        // The upper limits also shut out infinity, which passes the test for positive values.
        if (!(layer.rho <= kMaxDensity) || !(layer.vs <= kMaxShearVelocity))
            refuse("layer " + std::to_string(i + 1) + " has a density above " +
                   std::to_string(static_cast<int>(kMaxDensity)) +
                   " or a shear-wave velocity above " +
                   std::to_string(static_cast<int>(kMaxShearVelocity)));
        // A thickness of exactly 0 is allowed.
        if (!(layer.thickness >= 0.0f) || !(layer.thickness <= kMaxThickness))
            refuse("layer " + std::to_string(i + 1) + " has a thickness below 0 or above " +
                   std::to_string(static_cast<int>(kMaxThickness)));
        // Density 2 and velocity 100 give 2 * 100 * 100 = 20000, in kN/m2 for t/m3 and m/s.
        layer.g0 = layer.rho * layer.vs * layer.vs;
    }
    // The first top stays at 0 and each next one lies lower by the thickness above: thicknesses 2
    // and 3 give tops 0, -2 and -5.
    for (int i = 1; i < in.ns; ++i)
        in.layers[i].top = in.layers[i - 1].top - in.layers[i - 1].thickness;

    in.materials.assign(in.nmat, Material{});
    for (int m = 0; m < in.nmat; ++m) readMaterial(reader, in.materials[m], m + 1);

    in.dampingModels.assign(in.nx, DampingModel{});
    for (DampingModel& model : in.dampingModels) {
        reader.read(model.type);
        // Seven values are read whatever the type.
        reader.readReals(model.p);
        for (float v : model.p)
            if (!std::isfinite(v))
                refuse("a damping model has a value that is not a finite number");
    }

    if (in.accelFlag > 0) readPoints(reader, in, headers.accel, true);
    // The engine's own point at the layer top is added after reading, because readPoints replaces
    // the whole vector. It therefore sits at index accelRead, also when no points were read.
    for (Layer& layer : in.layers) layer.accelPoints.push_back(0.0f);
    if (in.stressFlag > 0) readPoints(reader, in, headers.stress, false);
    // The engine's own stress point is the middle of the layer, 2.0 for a thickness of 4, but the
    // top of the last layer.
    for (int i = 0; i < in.ns; ++i)
        in.layers[i].stressPoints.push_back(i < in.ns - 1 ? in.layers[i].thickness / 2.0f : 0.0f);

    if (in.spectrumFlag > 0) {
        SpectrumRecord& s = in.spectrum;
        reader.read(s.count, s.firstPeriod, s.lastPeriod, s.damping);
        checkCount("NSP (number of periods)", s.count, 1, kMaxPeriods);
        // The oscillators run at 2 pi / T.
        if (!(s.firstPeriod > 0.0f) || !(s.lastPeriod > 0.0f) || !std::isfinite(s.firstPeriod) ||
            !std::isfinite(s.lastPeriod))
            refuse("a period of the spectrum is not positive");
        if (!std::isfinite(s.damping) || s.damping < 0.0f)
            refuse("the damping of the spectrum is negative or not a number");
    }
}

// Expects headers already begun by readInputFile, since its records are appended behind those.
void readWave(FreeFormatReader& reader, EngineInput& in, RecordHeaders& headers) {
    reader.read(in.ndata, in.dt, in.targetPeak);
    checkCount("NDATA (number of samples)", in.ndata, 1, kMaxSamples);
    if (!(in.dt > 0.0f)) refuse("the time step of the wave is not positive");
    if (!waveValueCarried(in.dt) || !waveValueCarried(in.targetPeak))
        refuse("the time step or the peak of the wave is not a finite number up to 1E+38");
    in.samples.assign(in.ndata, 0.0f);
    reader.readReals(in.samples);
    for (size_t i = 0; i < in.samples.size(); ++i)
        if (!waveValueCarried(in.samples[i]))
            refuse("sample " + std::to_string(i + 1) +
                   " of the wave is not a finite number up to 1E+38");
    // Both headers get this record whatever the output flags say, and only once all samples have
    // passed, so a refused wave adds nothing to them.
    headers.accel.put(static_cast<std::int32_t>(in.ndata)).put(in.dt).end();
    headers.stress.put(static_cast<std::int32_t>(in.ndata)).put(in.dt).end();
    headers.accelWritten = headers.stressWritten = true;
}

namespace {

// Which of the engine's stops an error is: the exit code follows from it.
constexpr const char* kInputMessage = "input message";
constexpr const char* kRefused = "refused";
constexpr const char* kUnreadable = "unreadable";

// The message stays the bare console line; the kind travels in the detail, where engineExitCode
// looks for it.
common::Error stopError(std::string line, const char* kind, const std::filesystem::path& file) {
    common::Error e = common::fail(std::move(line), file.string());
    e.detail = kind;
    return e;
}

}  // namespace

common::Status readEngineFiles(const std::filesystem::path& folder, EngineInput& in,
                               RecordHeaders& headers) {
    // Kept outside the try block so that the handlers can name the file being read when the error
    // arose. It must be updated before the wave file is opened.
    std::filesystem::path current = common::findNoCase(folder, kInputFile);
    try {
        auto input = FreeFormatReader::fromFile(current, kInputFile);
        readInputFile(input, in, headers);
        current = common::findNoCase(folder, kWaveFile);
        auto wave = FreeFormatReader::fromFile(current, kWaveFileLabel);
        readWave(wave, in, headers);
    } catch (const EngineStop& stop) {
        // The exit code is reduced to a kind here and restored by engineExitCode. Exceptions other
        // than these two types pass through to the caller.
        return stopError(stop.what(), stop.exitCode() == 0 ? kInputMessage : kRefused, current);
    } catch (const ReadError& e) {
        return stopError(std::string("READ ERROR: ") + e.what(), kUnreadable, current);
    }
    return {};
}

// A detail that matches neither kind, unreadable text included, gives 1.
int engineExitCode(const common::Error& error) {
    if (error.detail == kInputMessage) return 0;
    if (error.detail == kRefused) return kRefusedExitCode;
    return 1;
}

}  // namespace dravolt

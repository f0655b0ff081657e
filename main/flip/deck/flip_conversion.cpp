// The conversion of the FLIP set into the one-dimensional set.
#include <cmath>
#include <string>

#include "main/analysis/rounding.h"
#include "main/flip/deck/flip_deck.h"
#include "main/liquefaction/overburden.h"

namespace flip {

const char* const kConvertNotice =
    "せん断波速度(Vs)はFLIP解析データのせん断弾性係数(Gma)より求めています。\r\r"
    "       Vs=√(Gma/γ)\r\r"
    "FLIP解析データを他の解析法へ用いる場合、地盤諸元について再度ご確認ください。\r"
    "※材料特性は未設定(初期値=0)となっています。";

namespace {

common::Error refused(std::string message, const char* reason) {
    common::Error e = common::fail(std::move(message));
    e.detail = reason;
    return e;
}

}  // namespace

common::Status checkFlipConversion(const project::ProjectData& data) {
    const project::DataSet& f = data.flip;
    const int layers = f.counts.layerCount;
    if (layers <= 0 || layers > project::kTableRows)
        return refused(kConvertNoLayersMessage, "no FLIP layers");
    // Every layer above the base divides its thickness into its elements.
    for (int i = 0; i + 1 < layers; ++i) {
        const double elements = f.layers[i].sublayerThickness;
        if (!(elements > 0) || !std::isfinite(elements))
            return refused(
                std::string(kConvertNoElementsMessage) + "(層 No." + std::to_string(i + 1) + ")",
                "a layer above the base without elements");
    }
    if (f.counts.inputWaveCount > project::kMaxInputWaveSamples)
        return refused(kConvertTooManySamplesMessage, "too many input-wave samples");
    return {};
}

void convertFlipToOneDimensional(project::ProjectData& data) {
    if (!checkFlipConversion(data)) return;
    const project::DataSet& f = data.flip;
    project::DataSet& w = data.working;
    project::AnalysisOptions& o = data.options;

    // The wave editor's components are held once for both analyses: their counts stay.
    const std::int32_t nsCount = w.counts.nsWaveCount;
    const std::int32_t ewCount = w.counts.ewWaveCount;
    w.counts = f.counts;
    w.counts.nsWaveCount = nsCount;
    w.counts.ewWaveCount = ewCount;

    const int layers = w.counts.layerCount;
    for (int i = 0; i < layers; ++i) w.layers[i] = f.layers[i];
    // A layer is divided into as many sublayers as it has FLIP elements; the base has no
    // thickness of its own (the row below it holds nothing of this set).
    for (int i = 0; i + 1 < layers; ++i) {
        project::LayerRecord& l = w.layers[i];
        const double thickness =
            (l.topElevation - w.layers[i + 1].topElevation) / l.sublayerThickness;
        l.sublayerThickness = analysis::roundByRule(thickness, 3, o.roundingRule);
    }
    w.layers[layers - 1].sublayerThickness = 0;

    for (int i = 0; i < w.counts.sptCount && i < project::kTableRows; ++i)
        w.sptRecords[i] = f.sptRecords[i];
    liquefaction::clearLiquefactionResults(w);

    w.conditions = f.conditions;
    w.conditions.designKh = 0;
    w.conditions.bodyKh = 0;
    w.conditions.improvedBodyKh = 0;

    for (int i = 0; i < w.counts.tbLayerCount && i < project::kTableRows; ++i)
        w.tbLayers[i] = f.tbLayers[i];
    for (int i = 0; i < w.counts.tuLayerCount && i < project::kTableRows; ++i)
        w.tuLayers[i] = f.tuLayers[i];
    w.site = f.site;
    w.inputWave = f.inputWave;

    w.outputWave.acc.assign(1, 0.0);
    w.outputWave.accFiltered.assign(1, 0.0);
    w.outputWave.count = 0;
    project::ResponseSpectra& s = data.spectra;
    s.specInput.assign(1, 0.0);
    s.specOutput.assign(1, 0.0);
    s.specPier.assign(1, 0.0);
    // A count left standing over the emptied spectra would draw past their end.
    s.specCount = 0;
    w.fourierSpectrum.count = 0;
    w.fourierSpectrum.freq.assign(1, 0.0);
    w.fourierSpectrum.amp.assign(1, 0.0);
    w.fourierSpectrum.ampFiltered.assign(1, 0.0);

    o.outputElevation = o.flipOutputElevation;
    o.outputAtElevation = std::fabs(w.layers[0].topElevation - o.outputElevation) >= 0.0001;

    if (w.conditions.structureType == project::kFishingGravityQuayWall) {
        o.designStandard = 1;
        w.conditions.fishingStructure = 1;
    } else {
        o.designStandard = 0;
    }
}

}  // namespace flip

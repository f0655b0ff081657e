#pragma once
// tarvix_f on a scratch folder: its selection and record files, then the check that a successful
// run wrote only finite numbers into WAVE_ANS.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engines/extract/extract.h"
#include "engines/response/exchange/files.h"
#include "engines/response/exchange/record_file.h"
#include "fuzz/fuzz_support.h"

// A selection of two points of layer 1 from ACCEL.
inline constexpr const char* kFuzzSelection = "A\r\n2\r\n1,1\r\n2,1\r\n";

// The engine's record file for that selection: two layers of two points, 8 samples.
inline std::string fuzzRecordFile() {
    dravolt::RecordWriter w;
    w.put(std::int32_t{2}).end();
    for (int layer = 0; layer < 2; ++layer) {
        w.put(std::int32_t{2}).put(5.0f).end();
        w.put(std::vector<float>{0.0f, 2.5f}).end();
    }
    w.put(std::int32_t{8}).put(0.01f).end();
    for (int point = 0; point < 4; ++point) {
        w.put(12.5f).end();
        w.put(std::vector<float>{1, -2, 3, -4, 5, -6, 7, -8}).end();
    }
    return std::string(w.bytes());
}

inline void runTarvix(std::string_view selectionText, std::string_view records) {
    const auto& dir = fuzzsupport::scratch();
    fuzzsupport::clearFolder(dir);
    fuzzsupport::writeFile(dir / tarvix::kSelectionFile, selectionText);
    fuzzsupport::writeFile(dir / dravolt::kAccelFile, records);
    fuzzsupport::writeFile(dir / dravolt::kAcce2File, records);
    fuzzsupport::writeFile(dir / dravolt::kStrasFile, records);
    std::ostringstream console;
    if (tarvix::runExtraction(dir, console) != 0) return;
    fuzzsupport::requireFinite(dir / tarvix::kWaveAnsFile);
    // WAVE_ANS prints a value too wide for its field as asterisks: the values themselves must
    // be numbers.
    auto selection = tarvix::readSelectionFile(dir);
    auto extraction = selection ? tarvix::readRecordFile(dir, *selection)
                                : common::Result<tarvix::Extraction>(selection.error());
    if (!extraction) {
        std::fprintf(stderr, "a successful extraction cannot be read again\n");
        std::abort();
    }
    bool finite = std::isfinite(extraction->dt) && extraction->dt > 0 && extraction->ndata > 0;
    for (const auto* set : {&extraction->first, &extraction->second})
        for (const auto& history : *set)
            for (float v : history) finite = finite && std::isfinite(v);
    if (!finite) {
        std::fprintf(stderr, "WAVE_ANS was written from a record that is not all numbers\n");
        std::abort();
    }
}

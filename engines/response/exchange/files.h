#pragma once
// The names of the files the response engine exchanges in the program folder. The engine finds
// its input whatever the case of the name and replaces an output file of any spelling.
namespace dravolt {

// Input: the analysis conditions (written by the main program) and the engine wave file.
inline constexpr const char* kInputFile = "input.dat";
// The main program writes the wave file in lower case; the engine names it in upper case in
// its messages.
inline constexpr const char* kWaveFile = "wave";
inline constexpr const char* kWaveFileLabel = "WAVE";

// Results read by the main program and the other workers.
inline constexpr const char* kEpsmaxFile = "EPSMAX";
inline constexpr const char* kWaveAnsFile = "WAVE_ANS";  // surface wave, read by Merenix
inline constexpr const char* kAcspAnsFile = "ACSP_ANS";
inline constexpr const char* kSoepAnsFile = "SOEP_ANS";
inline constexpr const char* kTransFile = "TRANS";

// Record files of the time histories at the output points, read by tarvix_f.
inline constexpr const char* kAccelFile = "ACCEL";
inline constexpr const char* kAcce2File = "ACCE2";
inline constexpr const char* kStrasFile = "STRAS";

}  // namespace dravolt

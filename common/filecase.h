#pragma once
// The exchange files were matched without regard to case on the original platform
// (the engine opens "WAVE", the main program writes "wave"). Readers find a file whatever
// its case; writers always use the one spelling they are given.
#include <filesystem>
#include <string>

namespace common {

// True when the names are equal ignoring ASCII case.
bool equalsNoCase(const std::string& a, const std::string& b);

// The existing file in `dir` whose name equals `name` ignoring ASCII case; the exact
// spelling wins when several match. Returns dir / name when none exists.
std::filesystem::path findNoCase(const std::filesystem::path& dir, const std::string& name);

// True when a file of that name exists in `dir`, whatever its case.
bool existsNoCase(const std::filesystem::path& dir, const std::string& name);

// Removes every file in `dir` whose name equals `name` ignoring case. Returns how many.
int removeNoCase(const std::filesystem::path& dir, const std::string& name);

// After `name` has been written in `dir`: removes the files whose names differ from it only in
// case, which readers that match names without case could otherwise take for it. Never the
// file written: not a spelling that is a link to it or that a link of `name` names, nor one that
// is the same file. Nothing goes when `name` gives no file. Returns how many.
int removeOtherSpellings(const std::filesystem::path& dir, const std::string& name);

// Removes every file in `dir` whose name matches a pattern with '*' and '?' ignoring case
// ("*S.BMP"). Returns how many.
int removeMatchingNoCase(const std::filesystem::path& dir, const std::string& pattern);

// True when `name` matches a pattern with '*' (any run) and '?' (one character), ASCII case
// ignored.
bool matchesNoCase(const std::string& pattern, const std::string& name);

// Removes every file (or link) in `dir` matching the pattern; false when one of them stays.
bool deleteMatchingNoCase(const std::filesystem::path& dir, const std::string& pattern);

// The folder of the running executable (/proc/self/exe), the program folder.
std::filesystem::path programFolder();

}  // namespace common

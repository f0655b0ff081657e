#pragma once
// For the tests of the large-page heap: whether the system offers transparent huge pages to a
// program that asks for them.
#include <fstream>
#include <string>

namespace common::testing {

inline bool largePagesOffered() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(in, modes);
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

}  // namespace common::testing

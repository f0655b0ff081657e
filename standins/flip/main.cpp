#include <exception>
#include <filesystem>
#include <iostream>

#include "standins/flip/flip_run.h"

// Started by ff_cal_32bit.bat / ff_cal_64bit.bat with the FLIP work folder current, as FLIP is.
int main() {
    try {
        return flipstandin::runFlipStandIn(std::filesystem::current_path(), std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "FLIP stand-in (linear shear column): " << e.what() << std::endl;
        return flipstandin::kExitWriteFailed;
    }
}

/*
 * Prints the banner, then extracts the shear stress points in the folder programFolder() gives and
 * returns that result as exit code.
 */
#include <iostream>

#include "common/filecase.h"
#include "standins/tarvix/point_extract.h"

int main() {
    std::cout << tarvix::standInBanner(tarvix::PointKind::ShearStress) << std::endl;
    return tarvix::runPointExtraction(tarvix::PointKind::ShearStress, common::programFolder(),
                                      std::cout);
}

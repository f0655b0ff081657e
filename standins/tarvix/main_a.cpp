/*
 * Prints the banner, then extracts the acceleration points in the folder programFolder() gives and
 * returns that result as exit code.
 */
#include <iostream>

#include "common/filecase.h"
#include "standins/tarvix/point_extract.h"

int main() {
    std::cout << tarvix::standInBanner(tarvix::PointKind::Acceleration) << std::endl;
    return tarvix::runPointExtraction(tarvix::PointKind::Acceleration, common::programFolder(),
                                      std::cout);
}

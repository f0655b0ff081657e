/*
 * Runs the extraction in the start folder and returns its exit code.
 */
#include <iostream>

#include "common/start_folder.h"
#include "engines/extract/extract.h"

int main() { return tarvix::runExtraction(common::startFolder(), std::cout); }

#include <iostream>

#include "common/filecase.h"
#include "engines/extract/extract.h"

int main() { return tarvix::runExtraction(common::programFolder(), std::cout); }

#include <iostream>

#include "calculator/run.h"
#include "common/filecase.h"

// Merenix takes no arguments: its input and result files live beside the executable.
int main() { return merenix::run(common::programFolder(), std::cerr); }

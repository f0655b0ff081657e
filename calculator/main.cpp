#include <iostream>

#include "calculator/heap_pages.h"
#include "calculator/run.h"
#include "common/filecase.h"

// Merenix takes no arguments: its input and result files live beside the executable.
int main() {
    merenix::prepareHeap();
    return merenix::run(common::programFolder(), std::cerr);
}

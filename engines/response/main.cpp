#include <iostream>

#include "common/filecase.h"
#include "engines/response/engine.h"
#include "engines/response/heap.h"

int main() {
    std::ios::sync_with_stdio(false);
    dravolt::reserveHeap();
    return dravolt::runEngine(common::programFolder(), std::cout);
}

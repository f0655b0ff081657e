#include <iostream>

#include "common/filecase.h"
#include "engines/response/engine.h"

int main() {
    std::ios::sync_with_stdio(false);
    return dravolt::runEngine(common::programFolder(), std::cout);
}

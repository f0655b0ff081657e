#include <cstdlib>
#include <iostream>

#include "common/start_folder.h"
#include "engines/response/engine.h"
#include "engines/response/heap.h"

int main() {
    std::ios::sync_with_stdio(false);
    dravolt::reserveHeap();
    const int code = dravolt::runEngine(common::startFolder(), std::cout);
    // Every file is closed and the run's memory is the system's to take back at once: the
    // orderly teardown (the worker threads woken and joined one by one, each of them handing
    // its stack back) would only add to the run's time.
    std::cout.flush();
    std::_Exit(code);
}

/*
 * Checks that parallelFor runs each piece index exactly once, keeps worker numbers within 0 to
 * workers - 1, and passes a piece's exception to the caller while later runs still work. Pieces
 * that record anything write to the slot of their own index, and the counts are compared on the
 * calling thread after parallelFor returns.
 */
#include "engines/response/parallel.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace dravolt {
namespace {

TEST(Parallel, EveryPieceRunsOnceOnAWorkerInRange) {
    for (int workers : {1, 3, 8}) {
        for (int count : {0, 1, 5, 1000}) {
            std::vector<int> runs(count, 0);
            // Bytes, not vector<bool>, whose packed bits would make neighbouring pieces on
            // different threads write the same word.
            std::vector<char> badWorker(count, 0);
            parallelFor(count, workers, [&](int i, int worker) {
                ++runs[i];
                badWorker[i] = worker < 0 || worker >= workers;
            });
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(runs[i], 1) << workers << " " << count << " " << i;
                EXPECT_FALSE(badWorker[i]);
            }
        }
    }
}

TEST(Parallel, APieceThatThrowsReachesTheCallerAndTheThreadsCarryOn) {
    EXPECT_THROW(parallelFor(200, 4,
                             [](int i, int) {
                                 if (i == 37) throw std::runtime_error("piece 37");
                             }),
                 std::runtime_error);
    std::vector<int> runs(64, 0);
    parallelFor(64, 4, [&](int i, int) { ++runs[i]; });
    for (int r : runs) EXPECT_EQ(r, 1);
}

// Runs one after the other, small and large, some of them stopped by a throw: a thread that
// wakes late for one run takes no piece of the next.
TEST(Parallel, RunsInQuickSuccessionKeepTheirPiecesApart) {
    int wrong = 0;
    for (int round = 0; round < 200; ++round) {
        for (int workers : {2, 8}) {
            for (int count : {1, 3, 40}) {
                std::vector<int> runs(count, 0);
                parallelFor(count, workers, [&](int i, int) { ++runs[i]; });
                // Adds one for each piece that was skipped or repeated; the total is checked once
                // at the end, so a fault does not flood the log.
                for (int r : runs) wrong += r != 1;
            }
        }
        EXPECT_THROW(parallelFor(30, 8,
                                 [](int i, int) {
                                     if (i == 3) throw std::runtime_error("piece 3");
                                 }),
                     std::runtime_error);
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace dravolt

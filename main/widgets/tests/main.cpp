// GoogleTest main with the test programs' QApplication, offscreen unless a platform is chosen.
#include <gtest/gtest.h>

#include "tests/support/application.h"

int main(int argc, char** argv) {
    testsupport::ensureApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

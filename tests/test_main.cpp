/*
 * Runs the registered tests after setting the platform log quiet.
 */
#include <gtest/gtest.h>

#include "platform/log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    platform::log::SetQuiet(true);
    return RUN_ALL_TESTS();
}

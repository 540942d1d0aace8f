/*
 * Checks that a live capture records formatted log lines.
 */
#include "platform/log/Log.h"

#include <gtest/gtest.h>

TEST(Log, CaptureSeesLinesWrittenWhileItLives) {
    finshot::log::Capture capture;
    finshot::log::Info("hello {}", 42);
    EXPECT_TRUE(capture.Contains("hello 42"));
}

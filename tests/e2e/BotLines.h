#pragma once
// A line the bot printed, parsed; a line whose event or fields the script guide does not
// describe fails the test that read it.
#include "client/bot/BotEvents.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace finshot::e2e {

inline nlohmann::json BotLine(const std::string& line) {
    EXPECT_EQ(bot::UndescribedLine(line), "") << "(client/bot/BotEvents.cpp) in: " << line;
    return nlohmann::json::parse(line, nullptr, false);
}

}  // namespace finshot::e2e

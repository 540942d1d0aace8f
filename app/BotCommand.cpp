#include "app/BotCommand.h"

#include <iostream>

namespace finshot::app {

int Bot(const bot::BotOptions& options) {
    return bot::RunBot(options, [](const std::string& line) { std::cout << line << std::endl; });
}

}  // namespace finshot::app

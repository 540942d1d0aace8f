// The bot script parser: any text gives a script or a line-numbered error, never a crash.
#include "FuzzTarget.h"

#include "client/bot/BotScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::map<std::string, std::string> variables{{"user", "tester01"}, {"seconds", "3"}, {"value", "50"}};
    std::string error;
    const auto script = finshot::bot::ParseScript("fuzz", std::string(finshot::fuzz::Text(data, size)), variables, error);
    finshot::fuzz::Check(script.has_value() || !error.empty(), "refused script without a reason");
    return 0;
}

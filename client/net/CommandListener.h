#pragma once
// A component that hears one server command itself, and only while it is enabled: commands
// that arrive while it is disabled are not kept for later.
#include "client/net/SFSManager.h"
#include "engine/object/Component.h"
#include "platform/typed/Object.h"

#include <string>

namespace finshot {

class CommandListener : public engine::Component {
public:
    explicit CommandListener(std::string command) : command_(std::move(command)) {}
    CommandListener(const CommandListener& o) : engine::Component(o), command_(o.command_) {}

    const std::string& command() const { return command_; }

    // Derived components that override these call them first.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    virtual void OnCommand(const platform::typed::Object& params) = 0;

private:
    void Stop();

    std::string command_;
    SFSManager::CommandHandler handler_;
};

}  // namespace finshot

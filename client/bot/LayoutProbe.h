#pragma once
// `--check-layout`: after each script step, once the screen has stopped moving, judges what
// is drawn (engine/render/LayoutCheck.h) and reports each finding once as a "layout" line
// with the screen (the loaded scene), the object's path and the kind.
#include "client/bot/BotObserver.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace engine {
class App;
namespace font {
class FontFiles;
}
}  // namespace engine

namespace finshot::bot {

class LayoutProbe {
public:
    LayoutProbe();
    ~LayoutProbe();

    // A step ended: the next Poll waits for the screen to settle, then checks it.
    void Arm(double now);
    bool armed() const { return armed_; }
    // True once the armed check has run (or when nothing is armed).
    bool Poll(engine::App& app, double now, BotObserver* observer);
    // Findings reported so far.
    int findings() const { return static_cast<int>(seen_.size()); }
    // False when no font could be opened: texts cannot be measured.
    bool ready();
    // Called after each check with its number (from 1) and the screen: a picture of each stop.
    std::function<void(int stop, const std::string& screen)> afterCheck;

private:
    void Check(engine::App& app, BotObserver* observer);
    std::unique_ptr<engine::font::FontFiles> fonts_;
    bool armed_ = false;
    double armedAt_ = 0;
    int stillFrames_ = 0;
    int stops_ = 0;
    std::vector<float> last_;
    std::set<std::tuple<std::string, std::string, std::string>> seen_;
};

}  // namespace finshot::bot

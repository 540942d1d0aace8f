#pragma once
// A text label.
#include "engine/core/Math.h"
#include "engine/object/Component.h"

#include <string>

namespace engine::ui {

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    Color color = Color::White();
    int fontSize = 24;

private:
    std::string text_;
};

}  // namespace engine::ui

#pragma once
// What the layout check finds on the screen as the app draws it now, kept to the objects
// whose path holds one of the given names, one "kind path detail" line each.
#include "engine/app/App.h"
#include "engine/render/LayoutCheck.h"
#include "engine/render/Renderer.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace finshot::test {

inline std::vector<std::string> LayoutFindings(engine::App& app, engine::ui::FontMetrics& fonts,
                                               std::initializer_list<const char*> within) {
    std::vector<std::string> out;
    for (const auto& f : engine::render::CheckLayout(app, engine::render::Renderer::Of(app).Build(), fonts))
        for (const char* name : within)
            if (f.path.find(name) != std::string::npos) {
                out.push_back(f.kind + " " + f.path + " " + f.detail);
                break;
            }
    return out;
}

}  // namespace finshot::test

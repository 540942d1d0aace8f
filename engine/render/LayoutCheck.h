#pragma once
// Judges what a frame puts on the screen the way a player would see it, and names what is
// wrong: a text that does not fit its rectangle ("text-overflow"), a text or control with
// something drawn over it ("covered"), two controls over each other ("controls-overlap"), a
// text or control partly off the screen ("off-canvas"), a button showing no caption
// ("empty-caption"), a list whose rows run past it without scrolling ("list-overflow"), two
// texts on one line that all but touch and read as one ("texts-touch"), a text too close in
// colour to what is drawn under it to be read ("faint-text").
// Whatever lies under a full-screen layer (a dimmed backdrop, a page) is out of view and is
// not judged.
#include "engine/render/DrawList.h"
#include "engine/ui/TextLayout.h"

#include <string>
#include <vector>

namespace engine {
class App;
}

namespace engine::render {

struct LayoutFinding {
    std::string kind;
    std::string path;    // the object's names from its root, "Canvas/mailPanel/title"
    std::string detail;  // what was measured, for the reader
    Ref<GameObject> object;
};

// The findings of one frame, in draw order. The app supplies the controls and lists that
// the draw list does not show on its own.
std::vector<LayoutFinding> CheckLayout(App& app, const DrawList& list, ui::FontMetrics& metrics,
                                       const ui::SpriteLookup& sprites = {});

// The object's names from its root; a shown row among siblings of the same name is "@N",
// its place among the shown children (what a bot script names it by).
std::string ObjectPath(const GameObject& go);

}  // namespace engine::render

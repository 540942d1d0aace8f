#pragma once
// Every control a script can press or type into, per scene: the one table behind
// `finshot bot --list-controls` and the script guide.
#include <string>
#include <string_view>
#include <vector>

namespace finshot::bot {

struct ControlDoc {
    // The scenes that hold it ("Menu", "PlayCoin PlayGem", "Arena"); "any" for the objects
    // that live through every scene (the message box, the shop, the store's dialog).
    const char* scenes;
    // The object name. "<...>" stands for a part made at run time: "BuyItem<N>" is BuyItem0,
    // BuyItem1 ...; "mailContainer/@<N>" is the Nth shown row of that list.
    const char* name;
    const char* kind;  // "button", "toggle" or "field"
    const char* what;
};

const std::vector<ControlDoc>& Controls();

// The controls a script can reach in `scene`, the kept ones included.
std::vector<const ControlDoc*> ControlsOf(std::string_view scene);

// The entry that describes `name` in `scene` (or in any scene when `scene` is empty).
const ControlDoc* FindControl(std::string_view scene, std::string_view name);

// Whether `name` fits the table's `pattern` ("<...>" matching one or more letters, digits or "_").
bool NameFits(std::string_view pattern, std::string_view name);

}  // namespace finshot::bot

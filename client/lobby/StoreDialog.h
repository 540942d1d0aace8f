#pragma once
// The desktop test store's own purchase dialog, drawn in the game's screen: it names the
// product and its price and lets the player pay, cancel or have the payment declined.
// While it exists it is the test store's dialog.
#include "engine/object/Component.h"
#include "platform/store/TestStore.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

namespace finshot {

struct StoreDialogTexts {
    static std::string title();
    static std::string note();
};

class StoreDialog : public engine::Component {
public:
    static inline StoreDialog* Instance = nullptr;

    engine::GameObject* panel = nullptr;
    engine::ui::Text* productText = nullptr;
    engine::ui::Text* priceText = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void Present(const platform::store::Product& product, platform::store::TestStore::Answer answer);
    void Confirm() { Answer(platform::store::DialogChoice::Confirm); }
    void Cancel() { Answer(platform::store::DialogChoice::Cancel); }
    void Decline() { Answer(platform::store::DialogChoice::Decline); }

private:
    void Answer(platform::store::DialogChoice choice);

    platform::store::TestStore::Answer answer_;
};

}  // namespace finshot

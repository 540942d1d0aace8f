/*
 * Puts the desktop test store's purchase requests on a panel in the game's screen and sends the
 * player's choice back. Awake hooks a callback into the store, Present keeps the store's answer
 * function until a button is pressed, and Answer hides the panel and calls it. OnDestroy unhooks
 * the callback before it cancels.
 */
#include "client/lobby/StoreDialog.h"

#include "client/core/Texts.h"
#include "client/lobby/PlatformServices.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"

namespace finshot {

namespace {
platform::store::TestStore* TheTestStore() {
    return dynamic_cast<platform::store::TestStore*>(&PlatformServices::Store());
}
}  // namespace

std::string StoreDialogTexts::title() { return Tr("Test store"); }
std::string StoreDialogTexts::note() { return Tr("No real money is charged."); }

void StoreDialog::Awake() {
    if (Instance && Instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(&gameObject());
    if (auto* store = TheTestStore())
        store->dialog = [this](const platform::store::Product& product, platform::store::TestStore::Answer answer) {
            Present(product, std::move(answer));
        };
    if (panel) panel->SetActive(false);
}

void StoreDialog::OnDestroy() {
    // A duplicate removed by Awake stops here, so it cannot unhook the dialog that was kept.
    if (Instance != this) return;
    Instance = nullptr;
    if (auto* store = TheTestStore()) store->dialog = nullptr;
    // A dialog that goes away unanswered is a cancel: the store never stays stuck buying.
    Cancel();
}

void StoreDialog::Present(const platform::store::Product& product, platform::store::TestStore::Answer answer) {
    answer_ = std::move(answer);
    if (productText) productText->SetText(product.id);
    if (priceText) priceText->SetText(product.localizedPrice);
    if (panel) panel->SetActive(true);
}

void StoreDialog::Answer(platform::store::DialogChoice choice) {
    if (panel) panel->SetActive(false);
    // The member is emptied before the call, so a second press finds nothing to answer.
    if (auto answer = std::move(answer_)) {
        answer_ = nullptr;
        answer(choice);
    }
}

}  // namespace finshot

/*
 * Reports what happens in the shop, the gift-code window and the ads through Emit, under names
 * such as purchase, giftcode and ad_reward that the built-in scripts name in waitevent.
 * OnShopCommand works from a command and its parameters. WatchShop compares the present state with
 * flags kept from its previous call, so it has to be called repeatedly and reports a change once.
 */
#include "client/bot/BotObserver.h"

#include "client/lobby/PlatformServices.h"
#include "client/lobby/Shop.h"
#include "client/lobby/StoreDialog.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/ads/LocalAdService.h"

namespace finshot::bot {

bool BotObserver::OnShopCommand(const std::string& cmd, const platform::typed::Object& params) {
    // A missing key reads as an empty string, and as 0 in number below, so the event still has all
    // its fields.
    auto text = [&](const char* key) { return params.HasKey(key) ? params.GetUtfString(key) : std::string(); };
    auto number = [&](const char* key) { return params.HasKey(key) ? params.GetInt(key) : 0; };
    const bool ok = params.HasKey("message_code") && params.GetInt("message_code") == 1;
    if (cmd == "res_iap_purchase") {
        if (ok)
            Emit("purchase", {{"product", text("product")}, {"gems", number("gem")}});
        else
            Emit("purchase_refused", {{"message", text("message")}});
    } else if (cmd == "res_giftcode") {
        Emit("giftcode", {{"result", ok ? "ok" : "refused"}, {"message", text("message")}, {"gems", number("gem")}});
    } else if (cmd == "res_ad_token") {
        // A granted token emits nothing, yet the command counts as handled.
        if (!ok) Emit("ad_refused", {{"message", text("message")}});  // before any ad plays
    } else if (cmd == "res_add_gem") {
        if (ok)
            Emit("ad_reward", {{"gems", number("gem")}});
        else
            Emit("ad_refused", {{"message", text("message")}});
    } else {
        return false;
    }
    return true;
}

void BotObserver::WatchShop() {
    if (!shopReady_ && Shop::Instance && Shop::Instance->IsInitialized()) {
        shopReady_ = true;
        Emit("shop", {{"products", Shop::Instance->kProductIDConsumable.size()}});
    }
    const StoreDialog* dialog = StoreDialog::Instance;
    const bool shown = dialog && dialog->panel && dialog->panel->activeInHierarchy();
    if (shown && !storeDialogShown_)
        Emit("store_dialog", {{"product", dialog->productText ? dialog->productText->text() : ""},
                              {"price", dialog->priceText ? dialog->priceText->text() : ""}});
    // Stored when false too, so a dialog closed and opened again is reported again.
    storeDialogShown_ = shown;
    // The cast gives null for another kind of ad service, and then no ad_shown is emitted.
    const auto* ads = dynamic_cast<const platform::ads::LocalAdService*>(&PlatformServices::Ads());
    const bool showing = ads && ads->Showing();
    if (showing && !adShown_)
        Emit("ad_shown", {{"kind", ads->Showing()->kind == platform::ads::AdKind::Rewarded ? "rewarded" : "interstitial"}});
    adShown_ = showing;
}

}  // namespace finshot::bot

/*
 * Runs the gem shop, from the product list to the report of a purchase, and its window with the
 * VIP pages and identity box. After sign-in FetchProducts gets the rows, and LoadProducts fills
 * the labels and starts the store, which answers through OnInitialized. BuyItem then starts a
 * purchase, ProcessPurchase passes its receipt to buyAppCallback, and that reports it to the game
 * server; GetIapData shows the server's answer. The flag waiting allows one purchase at a time,
 * and productId indexes kProductIDConsumable, which has the same order as the rows.
 */
#include "client/lobby/Shop.h"

#include "client/core/Global.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/lobby/PlatformServices.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/ui/PopUpAnimation.h"
#include "client/ui/SoundManager.h"
#include "client/world/SaveLoadData.h"
#include "engine/app/Time.h"
#include "model/shop/PurchaseCost.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"
#include "platform/typed/JsonError.h"

#include <openssl/rand.h>

namespace finshot {

namespace {

using TypedObject = platform::typed::Object;

// The identity box's parts, by name under playerinfo.
engine::GameObject* Part(engine::Transform* info, std::string_view path) {
    return info ? info->gameObject().Find(path) : nullptr;
}

void SetActive(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

engine::ui::Image* ImageOf(engine::GameObject* go) { return go ? go->GetComponent<engine::ui::Image>() : nullptr; }

void ClickSound() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
}

}  // namespace

std::string ShopTexts::messageTitle() { return Tr("MESSAGE!"); }

// The first shop stays for the whole run and fills the four slots. A later copy destroys itself
// before it sets kept_ or touches a slot.
void Shop::Awake() {
    if (Instance && Instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    kept_ = true;
    engine::DontDestroyOnLoad(&gameObject());
    IShop::Instance.Set(this, gameObject());
    IMenuShop::Instance.Set(this, gameObject());
    IRoomShop::Instance.Set(this, gameObject());
    IAccountShop::Instance.Set(this, gameObject());
}

void Shop::OnDestroy() {
    // A rejected copy also gets here; without this check it would empty the pointer and slots of
    // the shop that stays.
    if (!kept_) return;
    Instance = nullptr;
    IShop::Instance.Clear(this);
    IMenuShop::Instance.Clear(this);
    IRoomShop::Instance.Clear(this);
    IAccountShop::Instance.Clear(this);
}

void Shop::Start() { StartRoutine(FetchProducts()); }

engine::Routine Shop::FetchProducts() {
    // Once the player is in the lobby: a request started in the start scene would go with that
    // scene, and one before sign-in would only add a second "no connection" box.
    co_await engine::WaitUntil([] {
        const ILobbyMenu* menu = ILobbyMenu::Instance.Get();
        return menu && menu->IsLoggedIn();
    });
    engine::Ref<Shop> self(this);
    // The reply is enciphered JSON. If it fails to decipher or to parse, a warning is logged and
    // the product list stays as it was.
    Network::PostToServer("CheckVersion", {{"method", "getiapformat"}})->Then([self](const ResponseBody& body) {
        if (!self) return;
        auto plain = Crypto::Decrypt(body.text);
        if (!plain) {
            log::Warn("getiapformat: the reply does not decipher");
            return;
        }
        try {
            self->LoadProducts(TypedObject::FromJson(*plain));
        } catch (const platform::typed::JsonError& e) {
            log::Warn("getiapformat: the reply is not JSON: {}", e.what());
        }
    });
}

void Shop::LoadProducts(const TypedObject& reply) {
    // Without rows the shop stays empty and the store is never started.
    if (!reply.HasKey("items")) return;
    dataIAPAndroid = reply.GetArray("items");
    // The list is rebuilt in row order, because BuyItem takes a row's position as its index.
    // Clearing it first keeps a second load from shifting those positions.
    kProductIDConsumable.clear();
    std::vector<platform::store::ProductDefinition> products;
    for (std::size_t i = 0; i < dataIAPAndroid.Size(); ++i) {
        const TypedObject& row = dataIAPAndroid.GetObject(i);
        const std::string key = row.GetUtfString("key");
        const std::string proid = row.GetUtfString("proid");
        kProductIDConsumable.push_back(key);
        // Rows beyond the window's slots are sold by nobody but still registered.
        if (i < txtGem.size() && txtGem[i]) txtGem[i]->SetText("+" + SaveLoadData::FormatMoney(row.GetInt("gem")));
        if (i < txtPrice.size() && txtPrice[i]) {
            // The store's localized price is known only after OnInitialized has set controller_.
            // Until then, or for a key the store does not know, the label shows the row's proid.
            const platform::store::Product* known = controller_ ? controller_->FindProduct(key) : nullptr;
            txtPrice[i]->SetText(known ? known->localizedPrice : proid);
        }
        products.push_back({key, proid});
    }
    PlatformServices::Store().Initialize(products, this);
}

void Shop::OnInitialized() {
    // BuyItem takes a set controller_ as the sign that the store is ready, so it is set here and
    // not when Initialize is called.
    controller_ = &PlatformServices::Store();
    log::Debug("OnInitialized: PASS");
}

void Shop::OnInitializeFailed(const std::string& reason) {
    log::Debug("OnInitializeFailed InitializationFailureReason:{}", reason);
}

// ---------------------------------------------------------------- buying

void Shop::BuyItem(int index) {
    // A press during a running purchase is ignored. The flag is cleared on each early return
    // below, and otherwise by ProcessPurchase or OnPurchaseFailed; a new exit path must clear it
    // too, or the shop would take no more purchases.
    if (waiting) return;
    waiting = true;
    if (!controller_) {
        log::Debug("BuyProductID FAIL. Not initialized.");
        waiting = false;
        return;
    }
    productId = index;
    // Set before Buy, because ProcessPurchase needs both productId and this callback. The callback
    // reads productId and receipt when it runs, so it sees the receipt that ProcessPurchase has
    // just stored.
    buydone = [this] {
        if (productId >= 0 && static_cast<std::size_t>(productId) < kProductIDConsumable.size())
            buyAppCallback(kProductIDConsumable[productId], receipt, true);
    };
    const platform::store::Product* product =
        index >= 0 && static_cast<std::size_t>(index) < kProductIDConsumable.size()
            ? controller_->FindProduct(kProductIDConsumable[index])
            : nullptr;
    if (!product || !product->availableToPurchase) {
        log::Debug("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
        waiting = false;
        return;
    }
    log::Debug("Purchasing product asychronously: '{}'", product->id);
    controller_->Buy(product->id);
}

bool Shop::ProcessPurchase(const platform::store::Purchase& purchase) {
    waiting = false;
    // Must be stored before done() runs below, which passes it on to the server.
    receipt = purchase.receipt;
    const bool selected = productId >= 0 && static_cast<std::size_t>(productId) < kProductIDConsumable.size() &&
                          purchase.productId == kProductIDConsumable[productId];
    if (selected) {
        log::Debug("ProcessPurchase: PASS. Product: '{}'", purchase.productId);
        // The callback is taken out and the member emptied before the call, so one BuyItem leads
        // to one report at most. The explicit nullptr is needed because a moved-from std::function
        // has no guaranteed state.
        if (auto done = std::move(buydone)) {
            buydone = nullptr;
            done();
        }
    } else {
        log::Debug("ProcessPurchase: FAIL. Unrecognized product: '{}'", purchase.productId);
    }
    // Finished on the store side at once: the gems come from the server only.
    return true;
}

void Shop::OnPurchaseFailed(const std::string& id, platform::store::PurchaseFailure failure) {
    waiting = false;
    log::Debug("OnPurchaseFailed: FAIL. Product: '{}', PurchaseFailureReason: {}", id,
               platform::store::FailureName(failure));
}

std::string Shop::CostText(const std::string& proid) { return model::PurchaseCost(proid); }

// Makes 32 lower-case hex digits from 16 random bytes, two per byte: 0xA7 becomes "a7". It draws
// again in the case that the result equals the last id, and throws if OpenSSL has no random bytes
// to give.
std::string Shop::NewOrderId(const std::string& last) {
    static const char* digits = "0123456789abcdef";
    for (;;) {
        unsigned char raw[16];
        if (RAND_bytes(raw, sizeof raw) != 1) throw std::runtime_error("no random bytes for an order id");
        std::string id;
        for (unsigned char b : raw) {
            id += digits[b >> 4];
            id += digits[b & 15];
        }
        if (id != last) return id;
    }
}

void Shop::buyAppCallback(const std::string& inAppID, const std::string& _receipt, bool succeeded) {
    waiting = false;
    if (!succeeded) {
        log::Debug("Buy fail");
        return;
    }
    // One new id for each successful purchase, kept in lastkey so that the next one is sure to
    // differ from it.
    lastkey = NewOrderId(lastkey);
    for (std::size_t i = 0; i < dataIAPAndroid.Size(); ++i) {
        const TypedObject& row = dataIAPAndroid.GetObject(i);
        // The row is looked up by its key, since the cost text sent to the server is derived from
        // that row's proid.
        if (row.GetUtfString("key") != inAppID) continue;
        if (auto* sfs = SFSManager::instance)
            sfs->IAP(inAppID, CostText(row.GetUtfString("proid")), lastkey, ShopTexts::cpName, _receipt);
        else
            log::Warn("no game-server session to report the purchase of {}", inAppID);
    }
}

void Shop::GetIapData(const TypedObject& _obj) {
    // The HasKey test keeps a reply without a code from being taken for code 0. Code 0 shows the
    // server's own message, code 1 the thanks with the gem count, and other codes show no box.
    if (_obj.HasKey("message_code") && _obj.GetInt("message_code") == 0 && MessageBox::instance)
        MessageBox::instance->Show(ShopTexts::messageTitle(), texts::FromServer(_obj.GetUtfString("message")));
    else if (_obj.GetInt("message_code") == 1 && MessageBox::instance)
        MessageBox::instance->Show(ShopTexts::messageTitle(),
                                   Tr("Thank you! {} gems are added to your balance.", Global::CoinToString(_obj.GetInt("gem"))));
    // Outside the branches, so the loading screen goes away whatever the code was.
    if (Loading::instance) Loading::instance->Hide();
}

// ---------------------------------------------------------------- window

void Shop::OpenShop() {
    SetActive(shopPanel, true);
    SetActive(listPanel, true);
    SetInfo();
}

void Shop::OpenShopAddButton(int) { OpenShop(); }

void Shop::PickTab(int) { SetActive(listPanel, true); }

// The test for an open panel keeps the click sound of PRESS_CuaHang from playing when the shop is
// already closed. That call also closes the VIP dialog if it was left open.
void Shop::CloseShop() {
    if (shopPanel && shopPanel->activeSelf()) {
        shopPanel->SetActive(false);
        PRESS_CuaHang();
    }
}

void Shop::PRESS_QuyenLoi() {
    ClickSound();
    // The page is chosen before the dialog pops up, so it opens on the page last viewed.
    ShowVipPage();
    StartRoutine(PopUp(false, quyenloiDialog));
}

void Shop::PRESS_CuaHang() {
    ClickSound();
    if (quyenloiDialog && quyenloiDialog->activeSelf()) StartRoutine(PopUp(true, quyenloiDialog));
}

void Shop::VIP_btnNext() {
    if (listVip.empty()) return;
    // Wraps at the end: with three pages, 2 goes to 0. The early return above keeps vipCurrent
    // unchanged when there are no pages.
    vipCurrent = vipCurrent + 1 >= static_cast<int>(listVip.size()) ? 0 : vipCurrent + 1;
    ShowVipPage();
}

void Shop::VIP_btnPre() {
    if (listVip.empty()) return;
    // Wraps at the start: with three pages, 0 goes to 2. The size is cast to int before the
    // subtraction, so the arithmetic stays signed.
    vipCurrent = vipCurrent - 1 < 0 ? static_cast<int>(listVip.size()) - 1 : vipCurrent - 1;
    ShowVipPage();
}

void Shop::ShowVipPage() {
    for (std::size_t i = 0; i < listVip.size(); ++i) SetActive(listVip[i], static_cast<int>(i) == vipCurrent);
}

void Shop::SetGem(int _gem) {
    if (gemText) gemText->SetText(SaveLoadData::FormatMoney(_gem));
}

void Shop::SetInfo() {
    if (auto* label = Part(playerinfo, "frame/displayName"))
        if (auto* text = label->GetComponent<engine::ui::Text>()) text->SetText(UserManager::DisplayName.value_or(""));
}

void Shop::SetUserAvatar(const engine::SpritePtr& _spr) {
    if (auto* image = ImageOf(Part(playerinfo, "mask/avatar"))) image->sprite = _spr;
}

void Shop::ActiveMask(bool _isactive) {
    // The flag is inverted: true switches the avatar image off, false shows it again.
    if (auto* mask = ImageOf(Part(playerinfo, "mask/avatar"))) mask->SetEnabled(!_isactive);
}

void Shop::SetDialogVip(const engine::SpritePtr& _spr) {
    if (auto* frame = ImageOf(Part(playerinfo, "frame"))) frame->sprite = _spr;
    // Frame and badge change together here and in SetDialogNor, so switching between the two
    // leaves no badge on an ordinary frame.
    SetActive(Part(playerinfo, "mask/vipBadge"), true);
}

void Shop::SetDialogNor(const engine::SpritePtr& _spr) {
    if (auto* frame = ImageOf(Part(playerinfo, "frame"))) frame->sprite = _spr;
    SetActive(Part(playerinfo, "mask/vipBadge"), false);
}

engine::Routine Shop::PopUp(bool isClose, engine::GameObject* _panel) {
    return PopUpAnimation(_panel, isClose, {scaleMax, scaleMin, 0.15f}, timeST, currentTimeST);
}

}  // namespace finshot

#pragma once
// The gem shop: its product rows come from the HTTP API when it first becomes active; a
// store purchase is reported to the game server, which alone credits the gems. One for the
// process: the first one is kept across scenes, later copies remove themselves.
#include "client/account/AccountOwners.h"
#include "client/lobby/MenuFeatures.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/net/owners/IRoomShop.h"
#include "engine/core/Math.h"
#include "engine/object/Component.h"
#include "engine/routine/Routine.h"
#include "platform/store/Store.h"
#include "platform/typed/Array.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

namespace finshot {

struct ShopTexts {
    static std::string messageTitle();
    static inline const std::string cpName = "KELPGROVE";  // a wire value
};

class Shop : public engine::Component,
             public IShop,
             public IMenuShop,
             public IRoomShop,
             public IAccountShop,
             private platform::store::StoreListener {
public:
    static inline Shop* Instance = nullptr;

    engine::GameObject* shopPanel = nullptr;
    engine::GameObject* listPanel = nullptr;
    std::vector<engine::ui::Text*> txtGem;
    std::vector<engine::ui::Text*> txtPrice;
    engine::ui::Text* gemText = nullptr;
    engine::Transform* playerinfo = nullptr;
    std::string lastkey;
    engine::GameObject* quyenloiDialog = nullptr;
    int vipCurrent = 0;
    std::vector<engine::GameObject*> listVip;
    engine::Vec2 scaleMax{1.1f, 1.1f};
    engine::Vec2 scaleMin{0.9f, 0.9f};
    float timeST = 0.3f;
    float currentTimeST = 0;
    platform::typed::Array dataIAPAndroid;
    bool waiting = false;
    std::vector<std::string> kProductIDConsumable;
    std::string receipt;
    int productId = 0;
    std::function<void()> buydone;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OpenShop() override;
    void OpenShopAddButton(int _tabValue) override;
    void PickTab(int value);
    void CloseShop() override;
    void PRESS_QuyenLoi();
    void PRESS_CuaHang();
    void VIP_btnNext();
    void VIP_btnPre();
    void BuyItem(int index);
    void SetGem(int _gem);
    void SetInfo() override;
    void SetUserAvatar(const engine::SpritePtr& _spr) override;
    void ActiveMask(bool _isactive);
    void SetDialogVip(const engine::SpritePtr& _spr) override;
    void SetDialogNor(const engine::SpritePtr& _spr) override;
    void GetIapData(const platform::typed::Object& _obj) override;
    bool IsInitialized() const { return controller_ != nullptr; }

    // The product list reply ({"items": [...]}), as the catalogue request hands it over.
    void LoadProducts(const platform::typed::Object& reply);
    // Reports a store purchase to the game server (with `succeeded` false: only a log line).
    void buyAppCallback(const std::string& inAppID, const std::string& _receipt, bool succeeded);
    // "0.99$" -> "0.99USD": the last character is the currency sign, whatever it is.
    static std::string CostText(const std::string& proid);
    // 32 lowercase hexadecimal digits, never equal to `last`.
    static std::string NewOrderId(const std::string& last);

private:
    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    bool ProcessPurchase(const platform::store::Purchase& purchase) override;
    void OnPurchaseFailed(const std::string& productId, platform::store::PurchaseFailure failure) override;

    engine::Routine PopUp(bool isClose, engine::GameObject* panel);
    engine::Routine FetchProducts();
    void ShowVipPage();

    bool kept_ = false;
    platform::store::Store* controller_ = nullptr;
};

}  // namespace finshot

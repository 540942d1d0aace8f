// The shop, the gift-code window, the ad manager and the reminder scheduler in the headless
// engine, each against a stand-in of its platform service.
#include "tests/client/core/ClientTest.h"

#include "client/lobby/AdsManager.h"
#include "client/lobby/GiftcodeManager.h"
#include "client/lobby/PlatformServices.h"
#include "client/lobby/PushNotification.h"
#include "client/lobby/Shop.h"
#include "client/ui/MessageBox.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "model/shop/PurchaseCost.h"
#include "platform/ads/LocalAdService.h"
#include "platform/notify/LocalNotifier.h"
#include "platform/store/Store.h"

namespace finshot::test {
namespace {

using platform::typed::Array;
using platform::typed::Object;

struct FakeStore : platform::store::Store {
    platform::store::StoreListener* listener = nullptr;
    std::vector<platform::store::ProductDefinition> registered;
    std::vector<std::string> bought;
    bool ready = true;
    void Initialize(const std::vector<platform::store::ProductDefinition>& products,
                    platform::store::StoreListener* l) override {
        registered = products;
        listener = l;
        // The answer comes from inside Initialize, so with ready set the shop is initialised by
        // the time LoadProducts returns. With ready off no callback comes at all, which is how a
        // test gets a shop that stays uninitialised.
        if (ready) listener->OnInitialized();
    }
    const platform::store::Product* FindProduct(const std::string& id) const override {
        for (const auto& p : products)
            if (p.id == id) return &p;
        // "gems.off" takes this path: Rows() lists it but the store has no such product. The
        // pointers returned above point into the products vector, so a test must not resize it
        // while the shop may hold one.
        return nullptr;
    }
    // Nothing completes here. The shop stays in its waiting state until the test calls
    // ProcessPurchase or OnPurchaseFailed on the listener.
    void Buy(const std::string& id) override { bought.push_back(id); }
    void ConfirmPending(const std::string&) override {}
    void Restore() override {}
    // The euro prices differ from the dollar prices in Rows() on purpose of the price checks: a
    // slot's text then tells which source filled it. The second product is the unavailable one
    // that BuyItem(1) runs into.
    std::vector<platform::store::Product> products{{"gems.10k", "€0.89", true}, {"gems.55k", "€4.49", false}};
};

// Builds a product reply of three rows. The third has neither a slot in the fixture nor a product
// in FakeStore, so it covers both mismatches at once.
Object Rows() {
    Array items;
    for (auto [key, gem, proid] : {std::tuple{"gems.10k", 10000, "0.99$"}, std::tuple{"gems.55k", 55000, "4.99$"},
                                   std::tuple{"gems.off", 1, "1$"}}) {
        Object row;
        row.PutUtfString("key", key).PutInt("gem", gem).PutUtfString("proid", proid);
        items.AddObject(row);
    }
    Object reply;
    reply.PutArray("items", items);
    return reply;
}

class ShopTest : public ClientTest {
protected:
    ShopTest() {
        auto store = std::make_unique<FakeStore>();
        // The raw pointer has to be taken before the move. PlatformServices owns the store from
        // then on, so fake is good only until the Reset in the destructor.
        fake = store.get();
        PlatformServices::SetStore(std::move(store));
        auto* go = engine::GameObject::Create("Shop");
        shop = go->AddComponent<Shop>();
        for (int i = 0; i < 2; ++i) {  // fewer slots than rows
            shop->txtGem.push_back(engine::GameObject::Create("gem", go)->AddComponent<engine::ui::Text>());
            shop->txtPrice.push_back(engine::GameObject::Create("price", go)->AddComponent<engine::ui::Text>());
        }
        for (int i = 0; i < 3; ++i) shop->listVip.push_back(engine::GameObject::Create("vip", go));
    }
    ~ShopTest() override { PlatformServices::Reset(); }

    FakeStore* fake = nullptr;
    Shop* shop = nullptr;
};

TEST_F(ShopTest, SlotsShowTheRowsAndTheRowsPriceUntilTheStoreKnowsItsOwn) {
    fake->ready = false;
    shop->LoadProducts(Rows());
    EXPECT_EQ(shop->txtGem[0]->text(), "+10,000");
    EXPECT_EQ(shop->txtPrice[0]->text(), "0.99$");
    EXPECT_EQ(shop->txtPrice[1]->text(), "4.99$");
    EXPECT_EQ(fake->registered.size(), 3u) << "rows beyond the slots are registered too";
    EXPECT_FALSE(shop->IsInitialized());
    // Not initialised: a press does nothing and leaves the shop free.
    shop->BuyItem(0);
    EXPECT_TRUE(fake->bought.empty());
    EXPECT_FALSE(shop->waiting);

    // Prices are set with the rows only: a store that comes up meanwhile changes no slot.
    fake->ready = true;
    // The store answers during this call, yet slot 0 keeps the row's 0.99$ and does not switch to
    // the store's €0.89.
    shop->LoadProducts(Rows());
    EXPECT_TRUE(shop->IsInitialized());
    EXPECT_EQ(shop->txtPrice[0]->text(), "0.99$");
}

TEST_F(ShopTest, OnePurchaseAtATimeAndOnlyTheSelectedProductIsReported) {
    shop->LoadProducts(Rows());
    shop->BuyItem(0);
    shop->BuyItem(0);  // a second quick press
    // The second press came while the first purchase was still open, so one id was passed on and
    // not two.
    EXPECT_EQ(fake->bought, std::vector<std::string>{"gems.10k"});
    // Another product completes on the store side but is not reported.
    EXPECT_TRUE(fake->listener->ProcessPurchase({"gems.55k", "T-1", "receipt-1"}));
    EXPECT_FALSE(shop->waiting);
    // A report leaves its order id in lastkey, so an empty lastkey shows that none was made. The
    // completion of the other product still ended the wait, which is why the next BuyItem(0) gets
    // through.
    EXPECT_TRUE(shop->lastkey.empty());
    // The selected one is reported once, with a fresh order id each time.
    shop->BuyItem(0);
    EXPECT_TRUE(fake->listener->ProcessPurchase({"gems.10k", "T-2", "receipt-2"}));
    const std::string first = shop->lastkey;
    EXPECT_EQ(first.size(), 32u);
    EXPECT_EQ(shop->receipt, "receipt-2");
    // A repeated completion is still answered with true, but it makes no new order id and so no
    // second report.
    EXPECT_TRUE(fake->listener->ProcessPurchase({"gems.10k", "T-3", "receipt-3"}));
    EXPECT_EQ(shop->lastkey, first) << "the report runs once per purchase started";

    // Unavailable products and failures free the shop again.
    shop->BuyItem(1);
    EXPECT_FALSE(shop->waiting);
    shop->BuyItem(0);
    fake->listener->OnPurchaseFailed("gems.10k", platform::store::PurchaseFailure::UserCancelled);
    EXPECT_FALSE(shop->waiting);
    // The three are the first press, the one after the foreign completion and the one that the
    // user cancelled. BuyItem(1) is not among them, so an unavailable product is turned away
    // before it reaches Buy.
    EXPECT_EQ(fake->bought.size(), 3u);
}

TEST_F(ShopTest, TheReportedCostAndTheOrderIds) {
    // The cost is the price without its last character, whatever that is, plus "USD": "0.99$"
    // gives "0.99USD" and "12" gives "1USD". The đ and € cases take several bytes in UTF-8, so a
    // whole character has to go and not one byte. An empty price must not fail.
    for (auto [price, cost] : {std::pair{"0.99$", "0.99USD"}, std::pair{"10000đ", "10000USD"},
                               std::pair{"5€", "5USD"}, std::pair{"12", "1USD"}, std::pair{"", "USD"}})
        EXPECT_EQ(model::PurchaseCost(price), cost) << price;
    const std::string id = Shop::NewOrderId("");
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The argument is the previous order id, and the new one must differ from it. An empty
    // argument, as above, stands for no previous order.
    EXPECT_NE(Shop::NewOrderId(id), id);
}

TEST_F(ShopTest, TheBenefitsPagesWrapBothWays) {
    // Gives the index of the visible page, or -1 when no page or more than one is active. A page
    // left open beside the right one therefore fails the checks too.
    auto shown = [&] {
        int at = -1, count = 0;
        for (std::size_t i = 0; i < shop->listVip.size(); ++i)
            if (shop->listVip[i]->activeSelf()) at = static_cast<int>(i), ++count;
        return count == 1 ? at : -1;
    };
    // Going back from the first page wraps to the last of the three, index 2, and the next step
    // forward wraps to 0 again.
    shop->VIP_btnPre();
    EXPECT_EQ(shown(), 2);
    shop->VIP_btnNext();
    EXPECT_EQ(shown(), 0);
    shop->VIP_btnNext();
    shop->VIP_btnNext();
    // Three steps from page 0 go through 1 and 2 and end on 0, a full round.
    shop->VIP_btnNext();
    EXPECT_EQ(shown(), 0);
}

// ---------------------------------------------------------------- gift codes

TEST_F(ClientTest, GiftCodesAnEmptyCodeIsRefusedOnTheSpotAndAUsedInvitationStaysGreyed) {
    // GIFTCODE_SEND reports through MessageBox::instance, so a message box has to exist before the
    // code is sent.
    auto* kept = engine::GameObject::Create("kept");
    kept->AddComponent<MessageBox>();
    // Stored before the manager wakes, because its state is checked right after activation. The
    // value 1 marks the invitation as used: isReceive becomes true and the button can no longer be
    // pressed.
    engine::StoredSettings::Shared().SetInt("invitecode", 1);
    auto* go = engine::GameObject::Create("gift");
    auto* button = engine::GameObject::Create("btnInvitation", go);
    button->AddComponent<engine::ui::Image>();
    auto* press = button->AddComponent<engine::ui::Button>();
    auto* field = engine::GameObject::Create("inputGiftcode", go)->AddComponent<engine::ui::InputField>();
    // Referenced before it wakes, as a scene sets them.
    auto* holder = engine::GameObject::Create("holder");
    holder->SetActive(false);
    auto* gift = holder->AddComponent<GiftcodeManager>();
    // The manager is handed the picture and not the button, yet the button is what gets disabled.
    // Both therefore have to sit on the same object.
    gift->btnInviImg = button->GetComponent<engine::ui::Image>();
    gift->inputGiftcode = field;
    holder->SetActive(true);
    EXPECT_TRUE(gift->isReceive);
    EXPECT_FALSE(press->interactable);

    gift->GIFTCODE_SEND();
    ASSERT_TRUE(MessageBox::instance->IsShowing());
    EXPECT_EQ(MessageBox::instance->content->text(), "You have not entered a code ");
    field->SetText("   ");
    gift->ClearInput();
    EXPECT_EQ(field->text(), "");
}

// ---------------------------------------------------------------- ads

class AdsTest : public ClientTest {
protected:
    AdsTest() {
        auto ads = std::make_unique<platform::ads::LocalAdService>(platform::ads::LocalAdOptions{});
        local = ads.get();
        PlatformServices::SetAds(std::move(ads));
        auto* go = engine::GameObject::Create("Ads");
        // The object stays inactive while it is being put together, so that each test can set
        // isTest or the service's options before the manager wakes.
        go->SetActive(false);
        manager = go->AddComponent<AdsManager>();
        manager->adPanel = engine::GameObject::Create("adPanel", go);
    }
    ~AdsTest() override {
        // The order matters: the manager is destroyed and the engine gets a step to carry that out
        // while the ad service still exists. Only then is the service dropped.
        engine::Destroy(&manager->gameObject());
        app.Step(0.01);
        PlatformServices::Reset();
    }
    platform::ads::LocalAdService* local = nullptr;
    AdsManager* manager = nullptr;
};

TEST_F(AdsTest, ATestBuildShowsNoAdOfEitherKind) {
    manager->isTest = true;
    manager->gameObject().SetActive(true);
    manager->ShowRewardAd();
    manager->ShowInterstitialAd();
    EXPECT_FALSE(local->Showing());
}

TEST_F(AdsTest, WithoutARewardedVideoTheButtonShowsAnInterstitialThatEarnsNothing) {
    manager->gameObject().SetActive(true);  // loads an interstitial
    // Turned off after the activation above, so that the interstitial is already loaded and just
    // the rewarded video is missing.
    local->options().fill = false;          // and no rewarded video is to be had
    manager->ShowRewardAd();
    ASSERT_TRUE(local->Showing());
    EXPECT_EQ(local->Showing()->kind, platform::ads::AdKind::Interstitial);
    app.Step(0.1);
    EXPECT_TRUE(manager->adPanel->activeSelf()) << "the countdown screen follows the service";
    // Forty steps of 0.1 s are 4 s, enough for the interstitial to run out and for the panel to
    // close after it.
    for (int i = 0; i < 40; ++i) app.Step(0.1);
    EXPECT_FALSE(local->Showing());
    EXPECT_FALSE(manager->adPanel->activeSelf());

    // With a rewarded video ready the manager first asks the server for a token: nothing shows yet.
    local->options().fill = true;
    manager->ShowRewardAd();
    EXPECT_FALSE(local->Showing());
}

// ---------------------------------------------------------------- reminders

class RemindersTest : public ClientTest {
protected:
    RemindersTest() {
        // The process id in the name keeps test processes that run side by side from sharing a
        // file, and a leftover with the same name is removed first.
        file = std::filesystem::temp_directory_path() / ("finshot-reminders-" + std::to_string(::getpid()) + ".json");
        std::filesystem::remove(file);
        // The clock is a lambda that reads now at each call, so a test moves time by changing the
        // member. It holds this, so the notifier must not outlive the fixture; the destructor
        // resets the services for that reason, before it removes the file.
        auto n = std::make_unique<platform::notify::LocalNotifier>(file, nullptr, [this] { return now; });
        notifier = n.get();
        PlatformServices::SetNotifier(std::move(n));
    }
    ~RemindersTest() override {
        PlatformServices::Reset();
        std::filesystem::remove(file);
    }
    std::filesystem::path file;
    std::int64_t now = 1000;
    platform::notify::LocalNotifier* notifier = nullptr;
};

TEST_F(RemindersTest, PausingTwiceLeavesOneTeaserAndResumingCancelsItBeforeItFires) {
    auto* push = engine::GameObject::Create("PushNotification")->AddComponent<PushNotification>();
    // A fixed draw of 0.4 lies between 0.3 and 0.5 in the teaser table, which makes the teaser the
    // crab one with a delay of 21600 s, six hours.
    push->random = [] { return 0.4f; };
    app.Pause(true);
    app.Pause(true);
    ASSERT_EQ(notifier->Pending().size(), 1u);
    EXPECT_EQ(notifier->Pending()[0].request.title, "Ocean Yellow Crab");
    EXPECT_EQ(notifier->Pending()[0].fireAt, now + 21600);
    app.Pause(false);
    EXPECT_TRUE(notifier->Pending().empty());
    now += 21600;
    // The clock now stands exactly at the teaser's due time, 1000 + 21600 = 22600. A poll that
    // fires nothing shows that the teaser was really cancelled and not just hidden from the list.
    EXPECT_EQ(notifier->Poll(), 0u);
    // Quitting schedules the teaser, persisted for the next run.
    app.Quit();
    // A second notifier on the same file sees just what was written to disk, so this checks the
    // saved state and not the first notifier's memory.
    platform::notify::LocalNotifier reread(file, nullptr, [this] { return now; });
    EXPECT_EQ(reread.Pending().size(), 1u);
}

TEST_F(RemindersTest, TheTeaserTableAndTheThreeDailyReminders) {
    PushNotification push;
    struct Case {
        float r;
        const char* title;
        std::int32_t delay;
    };
    // The draws sit on the edges of the bands: 0.299 still gives the first teaser and 0.3 already
    // the second, so a lower bound belongs to its own band. A draw of exactly 1.0 must still find
    // the last entry.
    for (const Case& c : {Case{0.0f, "BOSS Mermaids", 86400}, Case{0.299f, "BOSS Mermaids", 86400},
                          Case{0.3f, "Ocean Yellow Crab", 21600}, Case{0.5f, "Get free GEM", 43200},
                          Case{0.8f, "Mystery Gift Box", 14400}, Case{1.0f, "Mystery Gift Box", 14400}}) {
        const Teaser t = push.Pick(c.r);
        EXPECT_EQ(t.title, c.title) << c.r;
        EXPECT_EQ(t.seconds, c.delay) << c.r;
    }
    NotificationControl::GetInstance();
    app.Step(0.02);  // Start: the three reminders
    // Exactly three also shows that the Pick calls above scheduled nothing: Pick looks a teaser up
    // and leaves the scheduling to others.
    ASSERT_EQ(notifier->Pending().size(), 3u);
    for (int d = 0; d < 3; ++d) {
        // With now at 1000 the reminders are due at 87400, 173800 and 260200, one day apart and
        // listed with the soonest first.
        EXPECT_EQ(notifier->Pending()[d].fireAt, now + 86400 * (d + 1));
        EXPECT_EQ(notifier->Pending()[d].request.smallIcon, "heart");
    }
}

}  // namespace
}  // namespace finshot::test

/*
 * Lets a test read back, as text, which owner was called and in what order. A fake is created in
 * the active scene and set in a static slot; a call through that slot goes to Record, which adds
 * an entry to the running test's log through the global calls pointer. DispatchTest sets this up
 * and clears it again. EnterScene belongs before CreateOwners, since the fakes are meant for the
 * scene that is active when they are made.
 */
#pragma once
// Fake owners for every slot the dispatcher reaches, recording each call with the object it
// was handed, and a headless app whose five scenes are empty until a test fills them.
#include "tests/client/core/ClientTest.h"

#include "client/net/NetworkManager.h"
#include "client/net/ResponseDispatcher.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IArenaLobby.h"
#include "client/net/owners/IArenaMatch.h"
#include "client/net/owners/IBackground.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/net/owners/IRoomController.h"
#include "client/net/owners/IRoomGuns.h"
#include "client/net/owners/ProfileLinks.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/typed/Array.h"

#include <set>
#include <string>
#include <vector>

namespace finshot::test {

using platform::typed::Object;
// Inside components the bare name means the engine's own object.
using TObject = platform::typed::Object;

// The two vectors run in parallel: calls[i] and objects[i] belong to one call, which holds as long
// as entries are added through Add alone.
struct CallLog {
    std::vector<std::string> calls;
    std::vector<Object> objects;  // what each call was handed; empty for calls without one

    void Add(std::string call, const Object& obj = {}) {
        calls.push_back(std::move(call));
        objects.push_back(obj);
    }
};

// One variable shared by all files that include this header. It is null except while a
// DispatchTest lives, and Record does not check it, so a fake must not record a call outside one.
// Inside CallLog the same name means the vector.
inline CallLog* calls = nullptr;

// Own sets name only after the component has been added, so a call made during creation would be
// logged without its owner. A normal entry reads like "coin room.AddFishSingle".
class Fake : public engine::Component {
public:
    std::string name;

protected:
    void Record(const std::string& op, const TObject& obj = {}) const { calls->Add(name + "." + op, obj); }
};

// Stands in both the coin and the gem slot; the name in front of the entry is what tells the two
// apart.
class FakeRoom : public Fake, public IRoomController {
public:
    void AddFishSingle(const TObject& o) override { Record("AddFishSingle", o); }
    void FishRemove(const TObject& o) override { Record("FishRemove", o); }
    void LoadFishInRoom(const TObject& o) override { Record("LoadFishInRoom", o); }
    // The int has no place in objects, so it goes into the text: a lag of 120 gives "coin
    // room.AddBullet(120)".
    void AddBullet(const TObject& o, int lag) override { Record("AddBullet(" + std::to_string(lag) + ")", o); }
    void OpenResult(const TObject& o) override { Record("OpenResult", o); }
    void Set_FishSpeed(const TObject& o) override { Record("Set_FishSpeed", o); }
};

class FakeGuns : public Fake, public IRoomGuns {
public:
    void SetGun(const TObject& o) override { Record("SetGun", o); }
    void GetJackPot(const TObject& o) override { Record("GetJackPot", o); }
    void AddUser(const TObject& o) override { Record("AddUser", o); }
    void LoadGunUser(const TObject& o) override { Record("LoadGunUser", o); }
    void BuyGoldGemComplete(int gem) override { Record("BuyGoldGemComplete(" + std::to_string(gem) + ")"); }
};

class FakeArenaLobby : public Fake, public IArenaLobby {
public:
    void PhaseArena(const TObject& o) override { Record("PhaseArena", o); }
    void ResOutArena() override { Record("ResOutArena"); }
    void ResUserJoinArena(const TObject& o) override { Record("ResUserJoinArena", o); }
    void UserJoinArena(const TObject& o) override { Record("UserJoinArena", o); }
};

// Shares PhaseArena with the lobby, and the fish and bullet calls with the rooms, so entries are
// told apart by their prefix, as in "arena match.PhaseArena".
class FakeArenaMatch : public Fake, public IArenaMatch {
public:
    void AddFishSingle(const TObject& o) override { Record("AddFishSingle", o); }
    void FishRemove(const TObject& o) override { Record("FishRemove", o); }
    void AddBullet(const TObject& o, int lag) override { Record("AddBullet(" + std::to_string(lag) + ")", o); }
    void PhaseArena(const TObject& o) override { Record("PhaseArena", o); }
};

class FakeBackground : public Fake, public IBackground {
public:
    void Weather(const std::string& w) override { Record("Weather(" + w + ")"); }
    void SetMapWeather(const TObject& o) override { Record("SetMapWeather", o); }
    void ChangeBackGround(const TObject& o) override { Record("ChangeBackGround", o); }
};

class FakeCatalogue : public Fake, public ICatalogueStore {
public:
    void Bullet(const std::string& t) override { Record("Bullet(" + t + ")"); }
    void Fish(const std::string& t) override { Record("Fish(" + t + ")"); }
    void Path(const std::string& t) override { Record("Path(" + t + ")"); }
    void Quest(const std::string& t) override { Record("Quest(" + t + ")"); }
    void Responsecode(const std::string& t) override { Record("Responsecode(" + t + ")"); }
    void SetGemNumber(const TObject& o) override { Record("SetGemNumber", o); }
    void SetGoldNumber(const TObject& o) override { Record("SetGoldNumber", o); }
    void DropUser(const TObject& o) override { Record("DropUser", o); }
    void SendUpdateMission() override { Record("SendUpdateMission"); }
};

class FakeLobby : public Fake, public ILobbyMenu {
public:
    void UpdateVip() override { Record("UpdateVip"); }
    void GetJackPot(const TObject& o) override { Record("GetJackPot", o); }
    void LogInSuccess() override { Record("LogInSuccess"); }
    void LogOutSuccess() override { Record("LogOutSuccess"); }
    // Constant and not recorded: code that asks this fake sees a signed-in user, and the question
    // leaves no entry in the log.
    bool IsLoggedIn() const override { return true; }
};

class FakeMissions : public Fake, public IMissions {
public:
    void RefresfMission(const TObject& o) override { Record("RefresfMission", o); }
};

class FakeDailyGifts : public Fake, public IDailyGifts {
public:
    void RefresfCheckIn(const TObject& o) override { Record("RefresfCheckIn", o); }
};

class FakeShop : public Fake, public IShop {
public:
    void GetIapData(const TObject& o) override { Record("GetIapData", o); }
};

class FakeEvents : public Fake, public IEvents {
public:
    void GetEvent(const TObject& o) override { Record("GetEvent", o); }
};

class FakeMailbox : public Fake, public IMailbox {
public:
    void GetMail(const platform::typed::Array& list) override {
        // Only the length is kept, not the mails themselves: a list of three gives
        // "mailbox.GetMail(3)" with an empty object beside it.
        Record("GetMail(" + std::to_string(list.Size()) + ")");
    }
};

class FakeGiftCode : public Fake, public IGiftCodeInput {
public:
    void ClearInput() override { Record("ClearInput"); }
};

// What is cleared here is static and would carry over into the next test. A new slot needs a line
// here as well as one in CreateOwners.
inline void ResetOwnerSlots() {
    IRoomController::Coin.Reset();
    IRoomController::Gem.Reset();
    IRoomGuns::Coin.Reset();
    IRoomGuns::Gem.Reset();
    IArenaLobby::Instance.Reset();
    IArenaMatch::Instance.Reset();
    IBackground::Instance.Reset();
    ICatalogueStore::Instance.Reset();
    ICatalogueStore::listResponseCode.clear();
    ILobbyMenu::Instance.Reset();
    IMissions::Instance.Reset();
    IDailyGifts::Instance.Reset();
    IShop::Instance.Reset();
    IEvents::Instance.Reset();
    IMailbox::Instance.Reset();
    IGiftCodeInput::Instance.Reset();
    ProfileLinks::SET_DISPLAY_NAME = nullptr;
    ProfileLinks::LoadVipBuyGem = nullptr;
    MessageBox::inviteLinks = {};
}

class DispatchTest : public ClientTest {
protected:
    DispatchTest() {
        ResetOwnerSlots();
        calls = &log;
        for (const char* scene : {"Start", "Menu", "PlayCoin", "PlayGem", "Arena"})
            app.scenes().Register(scene, [] {});
        app.scenes().SetBackgroundLoadFrames(2);
        auto* kept = engine::GameObject::Create("Presentation");
        box = kept->AddComponent<MessageBox>();
        loading = kept->AddComponent<Loading>();
    }
    ~DispatchTest() override {
        ResetOwnerSlots();
        // log is destroyed soon after this body ends, so the global pointer must not keep its
        // address.
        calls = nullptr;
    }

    // Returns void because ASSERT_EQ requires it. A failure leaves only this helper, so the
    // calling test runs on unless it checks for fatal failures.
    void EnterScene(const std::string& name) {
        app.scenes().LoadScene(name);
        app.Step(1.0 / 60);
        ASSERT_EQ(AppInfo::ActiveSceneName(), name);
    }

    // F is named by the caller and has to derive from Fake, for name, as well as from the
    // interface the slot holds; Slot is deduced. Set receives the same fake twice, as a pointer
    // and as a reference.
    template <class F, class Slot>
    F* Own(Slot& slot, const std::string& name) {
        auto* fake = engine::GameObject::Create(name)->AddComponent<F>();
        fake->name = name;
        slot.Set(fake, *fake);
        return fake;
    }

    // One fake in every slot of the active scene, except those named.
    void CreateOwners(const std::set<std::string>& absent = {}) {
        // The name must match exactly: absent = {"gem room"} leaves that slot empty, while a
        // misspelt name is ignored without notice and the fake is created.
        auto own = [&](const std::string& name, auto make) {
            if (!absent.count(name)) make(name);
        };
        own("coin room", [&](const std::string& n) { Own<FakeRoom>(IRoomController::Coin, n); });
        own("gem room", [&](const std::string& n) { Own<FakeRoom>(IRoomController::Gem, n); });
        own("coin guns", [&](const std::string& n) { Own<FakeGuns>(IRoomGuns::Coin, n); });
        own("gem guns", [&](const std::string& n) { Own<FakeGuns>(IRoomGuns::Gem, n); });
        own("arena lobby", [&](const std::string& n) { Own<FakeArenaLobby>(IArenaLobby::Instance, n); });
        own("arena match", [&](const std::string& n) { Own<FakeArenaMatch>(IArenaMatch::Instance, n); });
        own("background", [&](const std::string& n) { Own<FakeBackground>(IBackground::Instance, n); });
        own("catalogue", [&](const std::string& n) { catalogue = Own<FakeCatalogue>(ICatalogueStore::Instance, n); });
        own("lobby", [&](const std::string& n) { Own<FakeLobby>(ILobbyMenu::Instance, n); });
        own("missions", [&](const std::string& n) { Own<FakeMissions>(IMissions::Instance, n); });
        own("gifts", [&](const std::string& n) { Own<FakeDailyGifts>(IDailyGifts::Instance, n); });
        own("shop", [&](const std::string& n) { Own<FakeShop>(IShop::Instance, n); });
        own("events", [&](const std::string& n) { Own<FakeEvents>(IEvents::Instance, n); });
        own("mailbox", [&](const std::string& n) { Own<FakeMailbox>(IMailbox::Instance, n); });
        own("giftcode", [&](const std::string& n) { Own<FakeGiftCode>(IGiftCodeInput::Instance, n); });
    }

    // A row already stored under code is replaced. The table is static and is emptied by
    // ResetOwnerSlots.
    void Catalogue(const std::string& code, ICatalogueStore::ResponseCodeRow row) {
        ICatalogueStore::listResponseCode[code] = std::move(row);
    }

    // Does not ask whether the box is showing, unlike BoxText, so a title alone does not prove
    // that a box is open.
    std::string BoxTitle() const { return box->title ? box->title->text() : ""; }
    // Empty for a hidden box, for one without a content label and for empty content alike.
    std::string BoxText() const { return box->IsShowing() && box->content ? box->content->text() : ""; }

    CallLog log;
    MessageBox* box = nullptr;
    Loading* loading = nullptr;
    // Null until CreateOwners has run, and after it too when "catalogue" is named absent.
    FakeCatalogue* catalogue = nullptr;
};

}  // namespace finshot::test

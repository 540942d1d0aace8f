/*
 * Runs the gift-code window from opening to sending the typed code. Button handlers set texts and
 * start routines that animate the whole panel or swap its two pages, which are found by child
 * name. The code goes to SFSManager, with only an empty one stopped here. FinishInvite records a
 * used invitation in the stored settings, and Awake reads that record back so the invitation entry
 * is locked again when the window is next created. Both animations use the members timeST and
 * currentTimeST.
 */
#include "client/lobby/GiftcodeManager.h"

#include "client/core/PlatformHooks.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/net/SFSManager.h"
#include "client/ui/MessageBox.h"
#include "client/ui/PopUpAnimation.h"
#include "client/ui/SoundManager.h"
#include "engine/app/Time.h"
#include "engine/object/GameObject.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <vector>

namespace finshot {

namespace {

void ClickSound() {
    if (SoundManager::Instance) SoundManager::Instance->ButtonSound();
}

void Scale(engine::GameObject* go, engine::Vec2 s) {
    if (go) go->transform().SetLocalScale({s.x, s.y, 1});
}

// Takes the sprite at its native size, as the invitation's used look asks.
void TakeSprite(engine::ui::Image* image, const engine::SpritePtr& sprite) {
    if (!image) return;
    // Assigned even when null, but a missing sprite or one without width leaves the rectangle at
    // its present size.
    image->sprite = sprite;
    if (!sprite || sprite->width <= 0) return;
    if (auto* rect = image->gameObject().GetComponent<engine::ui::RectTransform>())
        rect->SetSize({static_cast<float>(sprite->width), static_cast<float>(sprite->height)});
}

}  // namespace

std::string GiftcodeTexts::invitationPrompt() { return Tr("Please enter the code you were invited with "); }
std::string GiftcodeTexts::eventPrompt() { return Tr("Please enter the event code"); }
std::string GiftcodeTexts::emptyCode() { return Tr("You have not entered a code "); }
std::string GiftcodeTexts::onlyOnce() { return Tr("ONCE ONLY"); }

void GiftcodeManager::Awake() {
    Instance = this;
    IGiftCodeInput::Instance.Set(this, gameObject());
    // The same key and value that FinishInvite stores after the invitation has been used.
    if (engine::StoredSettings::Shared().GetInt(GiftcodeTexts::inviteKey) == 1) HideButtonInvi();
}

void GiftcodeManager::OnDestroy() {
    // If a newer window has taken over Instance, destroying the older one must not clear it.
    if (Instance == this) Instance = nullptr;
    IGiftCodeInput::Instance.Clear(this);
}

void GiftcodeManager::GIFTCODE_OPEN() {
    ClickSound();
    if (usernameDisplay) usernameDisplay->SetText(UserManager::UserName.value_or(""));
    StartRoutine(WindowAnimation(false));
}

void GiftcodeManager::GIFTCODE_CLOSE() { StartRoutine(WindowAnimation(true)); }

void GiftcodeManager::GIFTCODE_INPUT_OPEN(const std::string& _type) {
    if (auto* codePage = engine::FindChild(giftcodePanel, "codePage")) codePage->SetActive(false);
    if (auto* prompt = engine::FindChild(inputcodePanel, "prompt"))
        if (auto* text = prompt->GetComponent<engine::ui::Text>()) {
            // Any type other than these two leaves the previous prompt standing.
            if (_type == "invitation") text->SetText(GiftcodeTexts::invitationPrompt());
            if (_type == "event") text->SetText(GiftcodeTexts::eventPrompt());
        }
    giftcodeType = _type;
    StartRoutine(PageSwitch(true));
    ClickSound();
}

void GiftcodeManager::GIFTCODE_INPUT_CLOSE() {
    ClickSound();
    StartRoutine(PageSwitch(false));
}

void GiftcodeManager::GIFTCODE_SEND() {
    // A missing input field is treated like an empty one, so the player gets the same message.
    const std::string code = inputGiftcode ? inputGiftcode->text() : std::string();
    log::Debug("notigiftcode : {}", code);
    // Only a text of length zero stops here; blanks count as a code and are sent.
    if (code.empty()) {
        if (MessageBox::instance) MessageBox::instance->Show(GiftcodeTexts::emptyCode());
        return;
    }
    // Sent as typed: the server decides what a code is.
    if (auto* sfs = SFSManager::instance)
        sfs->SendGiftCode(code);
    else
        log::Warn("no game-server session to send the gift code");
}

void GiftcodeManager::FinishInvite(const std::string& _type) {
    // Other types are ignored, so an event code does not lock the invitation entry.
    if (_type != "invitecode") return;
    HideButtonInvi();
    auto& settings = engine::StoredSettings::Shared();
    settings.SetInt(GiftcodeTexts::inviteKey, 1);
    settings.Save();
}

// Reached from Awake for a recorded invitation and from FinishInvite for a new one. It sets fixed
// values only, so a second call changes nothing further.
void GiftcodeManager::HideButtonInvi() {
    if (nhan2000gemText) nhan2000gemText->color = {0.5f, 0.5f, 0.5f, 1};
    if (hideInvite) hideInvite->SetActive(false);
    TakeSprite(btnInviImg, btnSprite);
    TakeSprite(diamondImg, diamondSprite);
    if (btnInviImg)
        if (auto* button = btnInviImg->gameObject().GetComponent<engine::ui::Button>()) button->interactable = false;
    if (nhapmaIviText) {
        nhapmaIviText->SetText(GiftcodeTexts::onlyOnce());
        if (auto* rect = nhapmaIviText->gameObject().GetComponent<engine::ui::RectTransform>())
            rect->SetAnchoredPosition({0, 0});
    }
    isReceive = true;
}

void GiftcodeManager::CopyCode() {
    const std::string code = UserManager::UserName.value_or("");
    if (PlatformHooks::SetClipboardText) PlatformHooks::SetClipboardText(code);
    if (MessageBox::instance) MessageBox::instance->Show(Tr("Your invitation code {} is copied.", code));
}

void GiftcodeManager::ClearInput() {
    if (inputGiftcode) inputGiftcode->SetText("");
}

engine::Routine GiftcodeManager::WindowAnimation(bool isClose) {
    return PopUpAnimation(giftcodePanel, isClose, {scaleMax, scaleMin, 0.1f}, timeST, currentTimeST);
}

// Shrinks the leaving page from full size to nothing, swaps the pages, grows the coming page to
// scaleMax, then takes it towards scaleMin and ends at full size.
engine::Routine GiftcodeManager::PageSwitch(bool toInput) {
    if (!giftcodePanel) co_return;
    // The routine is suspended between frames and the objects may be destroyed meanwhile, so they
    // are held as Refs and tested again after each wait.
    engine::Ref<engine::GameObject> panel(giftcodePanel);
    panel->SetActive(true);
    // The member keeps this value afterwards, so WindowAnimation passes 0.1 from then on instead
    // of the initial 0.3.
    timeST = 0.1f;
    engine::Ref<engine::GameObject> leaving(engine::FindChild(giftcodePanel, toInput ? "codePage" : "inputcodePanel"));
    engine::Ref<engine::GameObject> coming(engine::FindChild(giftcodePanel, toInput ? "inputcodePanel" : "codePage"));
    struct Phase {
        bool leavingPage;
        float length;
        engine::Vec2 from, to;
    };
    // Lengths and scales are copied into the table, so changing the members while the routine runs
    // does not alter its phases.
    const Phase phases[] = {{true, timeST, {1, 1}, {0, 0}}, {false, timeST, {0, 0}, scaleMax}, {false, 0.05f, scaleMax, scaleMin}};
    for (const Phase& p : phases) {
        engine::Ref<engine::GameObject>& page = p.leavingPage ? leaving : coming;
        // True at most at the first phase of the coming page, since it is active afterwards. A
        // page that is already active skips the swap, and the leaving one is then hidden after the
        // loop.
        if (!p.leavingPage && coming && !coming->activeSelf()) {
            if (leaving) {
                Scale(leaving.Get(), toInput ? scaleMax : engine::Vec2{0, 0});
                leaving->SetActive(false);
            }
            // No frame passes between this and the first Scale below, which starts at zero, so the
            // page does not flash at an old size.
            coming->SetActive(true);
        }
        currentTimeST = 0;
        // The end value is usually not reached. With a length of 0.1 and frames of 0.04 the steps
        // fall at 0, 0.04 and 0.08, so the last one is at 80 percent.
        while (currentTimeST <= p.length) {
            // A destroyed page ends its own phase only; the remaining phases still run.
            if (!page) break;
            Scale(page.Get(), engine::Vec2::Lerp(p.from, p.to, currentTimeST / p.length));
            currentTimeST += engine::Time::deltaTime();
            co_await engine::NextFrame();
        }
    }
    if (leaving && leaving->activeSelf()) leaving->SetActive(false);
    // The last phase stops somewhere near scaleMin, so the exact full size is set here.
    if (coming) Scale(coming.Get(), {1, 1});
}

}  // namespace finshot

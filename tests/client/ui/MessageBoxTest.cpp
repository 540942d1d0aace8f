#include "UiTest.h"

#include "client/core/GlobalData.h"
#include "client/ui/MessageBox.h"
#include "client/ui/PopupMessageBox.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

using namespace finshot;
using engine::GameObject;

namespace {

// Frames of 1/64 s: every phase length is then an exact count of frames.
constexpr double kFrame = 1.0 / 64;

// Gives each test a fresh box on the canvas and a log of what its buttons did. Animation checks
// rely on the clock moving only through Step.
class MessageBoxTest : public test::UiTest {
protected:
    MessageBoxTest() {
        // Static state outlives the box, so links left by an earlier test are dropped first.
        MessageBox::inviteLinks = {};
        // The sound goes into the same list as the callbacks, which lets tests assert that it
        // comes before them.
        MessageBox::buttonSound = [this] { events.push_back("sound"); };
        box = GameObject::Create("MessageBox", canvas)->AddComponent<MessageBox>();
        Step();  // calls from a test then see a frame's time step, as calls from game code do
    }
    // The static hooks hold lambdas that capture this fixture and must not outlive it.
    ~MessageBoxTest() override {
        MessageBox::inviteLinks = {};
        MessageBox::buttonSound = {};
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app.Step(kFrame);
    }
    // The open and close animations scale the panel, the first child, and not messageBox itself.
    float Scale() const { return box->messageBox->child(0)->transform().localScale().x; }
    // The name is captured by value, so the callback stays valid after the argument is gone.
    MessageBoxAction Record(const std::string& name) {
        return [this, name](MessageBoxCallBack b) {
            events.push_back(name + (b == MessageBoxCallBack::OK ? ".OK" : ".CANCEL"));
        };
    }
    // Not the same as IsShowing: during the close animation the object is still active while
    // IsShowing is already false.
    bool Active() const { return box->messageBox->activeSelf(); }

    MessageBox* box = nullptr;
    std::vector<std::string> events;
};

TEST_F(MessageBoxTest, PlainShowsAcceptAnyTextButAnEmptyOne) {
    box->Show("");
    // A title alone does not count: the emptiness check is on the text.
    box->Show("Title", "");
    EXPECT_FALSE(Active());

    box->Show("x");
    EXPECT_TRUE(box->IsShowing());
    // The one-argument form supplies this title and shows OK only.
    EXPECT_EQ(box->title->text(), "MESSAGE");
    EXPECT_EQ(box->content->text(), "x");
    EXPECT_TRUE(box->btnOk->activeSelf());
    EXPECT_FALSE(box->btnCancel->activeSelf());

    box->Show("");  // an empty text leaves an open box as it is
    EXPECT_EQ(box->content->text(), "x");

    EXPECT_TRUE(box->ok->Click());
    EXPECT_EQ(events, std::vector<std::string>{"sound"});
    // 20 frames are about 0.31 s, well past the 0.1 s close animation. Texts and buttons are reset
    // only once the box hides.
    Step(20);
    EXPECT_FALSE(Active());
    EXPECT_EQ(box->title->text(), "");
    EXPECT_EQ(box->content->text(), "");
    EXPECT_TRUE(box->btnOk->activeSelf());  // reset to OK_CANCEL
    EXPECT_TRUE(box->btnCancel->activeSelf());
}

TEST_F(MessageBoxTest, GuardedShowsNeverReplaceAnOpenBox) {
    using Guarded = void (*)(MessageBox*, MessageBoxAction);
    // Captureless lambdas convert to plain function pointers, so methods with different parameters
    // can share one loop. ShowHetDanArena takes no callback and ignores the recorder.
    const std::vector<std::pair<const char*, Guarded>> cases = {
        {"ShowQuit", [](MessageBox* b, MessageBoxAction cb) { b->ShowQuit("Quit", "Leave?", MessageBoxType::OK, cb); }},
        {"ShowGoToShop",
         [](MessageBox* b, MessageBoxAction cb) { b->ShowGoToShop("Shop", "Buy?", MessageBoxType::OK, cb); }},
        {"ShowHetDanArena", [](MessageBox* b, MessageBoxAction) { b->ShowHetDanArena("No Bullet", "Out of bullets"); }},
    };
    for (const auto& [name, show] : cases) {
        SCOPED_TRACE(name);
        events.clear();
        box->Show("First", "one", MessageBoxType::OK_CANCEL, Record("first"));
        // 30 frames are about 0.47 s, enough for the 0.2 s open animation to end, so a scale other
        // than 1 later would mean that it had restarted.
        Step(30);
        show(box, Record("refused"));
        EXPECT_EQ(box->title->text(), "First");
        EXPECT_EQ(box->content->text(), "one");
        EXPECT_TRUE(box->btnCancel->activeSelf());
        EXPECT_EQ(Scale(), 1.0f);  // no second open animation either
        box->ok->Click();
        // The refused call must drop its callback too, not only its texts.
        EXPECT_EQ(events, (std::vector<std::string>{"sound", "first.OK"}));
        Step(20);
        EXPECT_FALSE(Active());

        show(box, Record("second"));  // the box is free again
        EXPECT_TRUE(box->IsShowing());
        EXPECT_NE(box->title->text(), "");
        box->Close();
        // Lets the close finish so that the next case starts from a hidden box.
        Step(20);
    }
}

// The plain Show has no guard. It must also unbind the earlier callback, or one click would report
// first.OK as well as second.OK.
TEST_F(MessageBoxTest, APlainShowReplacesTheOpenBoxAndItsBindings) {
    box->Show("First", "one", MessageBoxType::OK_CANCEL, Record("first"));
    box->Show("Second", "two", MessageBoxType::OK, Record("second"));
    EXPECT_EQ(box->title->text(), "Second");
    EXPECT_FALSE(box->btnCancel->activeSelf());
    box->ok->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"sound", "second.OK"}));
    // NONE leaves a box without buttons, which only code can close.
    box->Show("T", "c", MessageBoxType::NONE, Record("none"));
    EXPECT_FALSE(box->btnOk->activeSelf());
    EXPECT_FALSE(box->btnCancel->activeSelf());
}

// OK alone stands in the middle of the box; with Cancel the two stand side by side,
// mirrored about the middle, and OK goes back beside Cancel after an OK-only box.
TEST_F(MessageBoxTest, OkAloneIsCentredAndThePairIsMirrored) {
    // Corners 0 and 2 are diagonal, so half the sum of their x is the centre whatever the pivot.
    auto centreX = [](GameObject* go) {
        const auto c = engine::ui::RectOf(go)->GetWorldCorners();
        return (c[0].x + c[2].x) / 2;
    };
    // Left and right edge in world space, to check that the buttons do not overlap.
    auto span = [](GameObject* go) {
        const auto c = engine::ui::RectOf(go)->GetWorldCorners();
        return std::pair{c[0].x, c[2].x};
    };
    GameObject* panel = box->btnOk->parent();
    const float middle = centreX(panel);
    // OK comes twice: the second pass must move the button aside for Cancel and the third must
    // bring it back to the middle.
    for (MessageBoxType type : {MessageBoxType::OK, MessageBoxType::OK_CANCEL, MessageBoxType::OK}) {
        SCOPED_TRACE(static_cast<int>(type));
        box->Show("Title", "text", type, Record("box"));
        // World corners include the panel's scale, so they are read only after the open animation
        // has ended.
        Step(30);
        if (type == MessageBoxType::OK) {
            EXPECT_NEAR(centreX(box->btnOk), middle, 0.5f);
        } else {
            // Both sides are signed offsets: with the middle at 0 and the buttons at -80 and 80,
            // each side gives -80.
            EXPECT_NEAR(centreX(box->btnOk) - middle, middle - centreX(box->btnCancel), 0.5f);
            EXPECT_LT(span(box->btnOk).second, span(box->btnCancel).first);  // OK left of Cancel, apart
        }
        box->Close();
        Step(20);
    }
}

// The callback runs inside Click, while the box is still open and its texts are intact, so it may
// read them. Closing begins only after it returns.
TEST_F(MessageBoxTest, CancelCallsBackBeforeTheBoxClosesAndItHidesAfterTheCloseAnimation) {
    box->Show("Quit", "Do you want to quit?", MessageBoxType::OK_CANCEL, [this](MessageBoxCallBack b) {
        events.push_back(b == MessageBoxCallBack::CANCEL ? "CANCEL" : "OK");
        EXPECT_FALSE(box->IsClosing());
        EXPECT_EQ(box->content->text(), "Do you want to quit?");
    });
    Step(30);
    box->cancel->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"sound", "CANCEL"}));
    // Pins the numeric value, so reordering the enum is noticed here.
    EXPECT_EQ(static_cast<int>(MessageBoxCallBack::CANCEL), 1);
    // 0.1 s shrinking to nothing: frames 0..6 of 1/64 s are within it, the 7th hides the box.
    EXPECT_EQ(Scale(), 1.0f);
    Step(6);
    EXPECT_TRUE(Active());
    // 6/64 s is 0.09375 s of the 0.1 s, which leaves a scale of 1 - 0.9375 = 0.0625.
    EXPECT_FLOAT_EQ(Scale(), 1.0f - (6.0f / 64) / 0.1f);
    Step();
    EXPECT_FALSE(Active());
    EXPECT_FLOAT_EQ(Scale(), 1.1f);  // left at scaleMax for the next open
    EXPECT_EQ(box->content->text(), "");
    // Hiding the box must not report a second result.
    EXPECT_EQ(events.size(), 2u);
}

// The scale rises from 0 to 1.1, falls towards 0.9, then is set to 1 with no easing back.
TEST_F(MessageBoxTest, TheOpenAnimationOvershootsThenEndsExactlyAtFullSize) {
    box->Show("x");
    // Sampled before the first step, so the index equals the number of frames since Show.
    std::vector<float> scales{Scale()};
    for (int i = 0; i < 20; ++i) {
        Step();
        scales.push_back(Scale());
    }
    EXPECT_EQ(scales[0], 0.0f);
    // 0.15 s up to 1.1: frames 0..9; frame 10 starts the 0.05 s fall to 0.9 at 1.1.
    EXPECT_FLOAT_EQ(scales[9], 1.1f * (9.0f / 64) / 0.15f);
    EXPECT_FLOAT_EQ(scales[10], 1.1f);
    // Three frames into the fall are 0.046875 s of 0.05 s: 1.1 - 0.2 * 0.9375 = 0.9125.
    EXPECT_FLOAT_EQ(scales[13], 1.1f + (0.9f - 1.1f) * (3.0f / 64) / 0.05f);
    // At frame 14 the fall has lasted 0.0625 s, past its 0.05 s, so the scale must be exactly 1
    // from there on.
    for (int i = 14; i <= 20; ++i) EXPECT_EQ(scales[i], 1.0f) << i;
    for (int i = 1; i < 10; ++i) EXPECT_GT(scales[i], scales[i - 1]);
}

TEST_F(MessageBoxTest, ABoxRaisedWhileTheLastOneClosesTakesOver) {
    box->Show("x");
    Step(30);
    box->Close();
    // 3/64 s is about halfway through the 0.1 s close: the object is still active but no longer
    // counts as showing, so even a guarded show is let in.
    Step(3);
    EXPECT_FALSE(box->IsShowing());
    box->ShowGoToShop("MESSAGE", "Get more gems", MessageBoxType::OK_CANCEL, Record("shop"));
    // The old close would have hidden the box at its 7th frame. Running well past that shows that
    // the new box cancelled it.
    Step(30);
    EXPECT_TRUE(Active());
    EXPECT_EQ(box->content->text(), "Get more gems");
    EXPECT_EQ(Scale(), 1.0f);
}

// The click closes the box after its callback returns, so it has to notice that the callback
// opened another one and leave that alone.
TEST_F(MessageBoxTest, ABoxOpenedByACallbackStaysOpen) {
    box->Show("Gift", "Open it?", MessageBoxType::OK_CANCEL, [this](MessageBoxCallBack) { box->Show("You got 5 gems"); });
    Step(30);
    box->ok->Click();
    Step(30);
    EXPECT_TRUE(box->IsShowing());
    EXPECT_EQ(box->content->text(), "You got 5 gems");
    box->ok->Click();
    Step(30);
    EXPECT_FALSE(Active());
}

TEST_F(MessageBoxTest, TheWaitTextCyclesUntilHideLoading) {
    box->ShowLoading();
    EXPECT_TRUE(Active());
    EXPECT_FALSE(box->btnOk->activeSelf());
    EXPECT_FALSE(box->btnCancel->activeSelf());
    // The wait box appears at full size at once, without the open animation.
    EXPECT_EQ(Scale(), 1.0f);
    struct Beat {
        int frame;  // after this many frames of 1/64 s
        const char* text;
    };
    // 0.5, 0.5, 0.5 and 0.7 s, then over again.
    int at = 0;
    // Three beats of 32 frames end at 96. The last beat of 0.7 s is 44.8 frames, so the text
    // starts over at frame 96 + 45 = 141.
    for (const Beat& b : {Beat{0, "Loading"}, {31, "Loading"}, {32, "Loading."}, {64, "Loading.."},
                          {96, "Loading..."}, {140, "Loading..."}, {141, "Loading"}}) {
        // Beats give absolute frames, so only the difference from the previous beat is stepped.
        Step(b.frame - at);
        at = b.frame;
        EXPECT_EQ(box->content->text(), b.text) << b.frame;
    }
    box->HideLoading();
    EXPECT_FALSE(Active());
    EXPECT_EQ(box->title->text(), "");
    EXPECT_EQ(box->content->text(), "");
    // 100 frames are longer than the longest beat, so a cycle still running would have written its
    // text again.
    Step(100);
    EXPECT_EQ(box->content->text(), "");
}

TEST_F(MessageBoxTest, AShowEndsTheWaitText) {
    box->ShowLoading();
    box->Show("Done");
    // Long enough for a leftover wait cycle to overwrite the new text several times.
    Step(100);
    EXPECT_EQ(box->content->text(), "Done");
}

TEST_F(MessageBoxTest, TheQuizBoxAsksAndClearsItsAnswer) {
    // Leaves an answer behind, so that an empty field after opening proves it was cleared.
    box->SmartAnswerInput->SetText("old answer");
    box->showSmartIQ("2 + 2 = ?", MessageBoxType::NONE, Record("quiz"));
    EXPECT_TRUE(box->IsSmartShowing());
    EXPECT_EQ(box->smartContent->text(), "2 + 2 = ?");
    EXPECT_EQ(box->SmartAnswer->text(), "");
    EXPECT_TRUE(box->smartOK->gameObject().activeSelf());  // the type changes no quiz button
    EXPECT_TRUE(box->SmartCancel->gameObject().activeSelf());
    // The quiz has its own panel and its own showing state, apart from the plain box.
    EXPECT_FALSE(box->IsShowing());

    box->SmartAnswerInput->SetText("4");
    EXPECT_TRUE(box->smartOK->Click());
    EXPECT_EQ(events, (std::vector<std::string>{"sound", "quiz.OK"}));
    // No frame is stepped between the click and this check: the quiz closes at once, without an
    // animation.
    EXPECT_FALSE(box->IsSmartShowing());
    EXPECT_EQ(box->smartContent->text(), "");
    EXPECT_EQ(box->SmartAnswerInput->text(), "");
    // Clearing the answer must leave the hint text in place.
    EXPECT_EQ(box->SmartAnswerInput->placeholder(), "Answer");

    events.clear();
    // The second question gets fresh bindings: a leftover one from the first would add a quiz
    // entry to the list.
    box->showSmartIQ("Again?", MessageBoxType::OK, Record("again"));
    box->SmartCancel->Click();
    EXPECT_EQ(events, (std::vector<std::string>{"sound", "again.CANCEL"}));
}

// Pins the object paths, including the spelling smatMessageBox, so that renaming or moving an
// object fails here instead of in a lookup by path.
TEST_F(MessageBoxTest, TheDefaultLayoutNamesItsObjectsAfterTheirRoles) {
    GameObject& root = box->gameObject();
    for (const char* path : {"messageBox", "messageBox/panel/title", "messageBox/panel/content", "messageBox/panel/btnOk",
                             "messageBox/panel/btnCancel", "smatMessageBox", "smatMessageBox/panel/smartContent",
                             "smatMessageBox/panel/SmartAnswerInput/SmartAnswer", "smatMessageBox/panel/smartOK",
                             "smatMessageBox/panel/SmartCancel", "inviteArenaPanel"})
        EXPECT_NE(root.Find(path), nullptr) << path;
}

// Starts signed in, in the lobby and in the menu scene, the state in which an invitation is
// accepted. Each test then changes the one condition it is about. The box comes from the base
// fixture and is used after the scene loads, so it has to survive them.
class Invitation : public MessageBoxTest {
protected:
    Invitation() {
        RegisterScene(GlobalData::sceneMenu);
        RegisterScene(GlobalData::scenePlayCoin);
        Enter(GlobalData::sceneMenu);
        // These lambdas read the fixture's members when called, so a test can flip loggedIn or
        // inLobby after construction.
        MessageBox::inviteLinks.playerLoggedIn = [this] { return loggedIn; };
        MessageBox::inviteLinks.inLobby = [this] { return inLobby; };
        MessageBox::inviteLinks.validateRequest = [this](const std::string& room, int bet) { sent.emplace_back(room, bet); };
    }
    void Enter(const std::string& scene) {
        app.scenes().LoadScene(scene);
        // A requested load completes in the next frame, so one step is needed before the scene
        // counts as active.
        Step();
    }
    GameObject* Frame() const { return box->inviteArenaPanel->child(0); }
    // The frame's parts are found by position: 0 is the message, 1 accept, 2 decline and 4 the
    // countdown.
    std::string Countdown() const { return Frame()->child(4)->GetComponent<engine::ui::Text>()->text(); }
    engine::ui::Button* Accept() const { return Frame()->child(1)->GetComponent<engine::ui::Button>(); }
    engine::ui::Button* Decline() const { return Frame()->child(2)->GetComponent<engine::ui::Button>(); }

    bool loggedIn = true;
    bool inLobby = true;
    std::vector<std::pair<std::string, int>> sent;
};

TEST_F(Invitation, CountsDownFourSecondsThenHides) {
    box->OpenInvite("Mai invites you", "arena-1", 5000);
    ASSERT_TRUE(box->IsInviteShowing());
    EXPECT_EQ(Frame()->child(0)->GetComponent<engine::ui::Text>()->text(), "Mai invites you");
    // 64 frames are one second, so the digit drops at each multiple of 64 and frame 63 still reads
    // 4.
    const std::vector<std::pair<int, const char*>> beats = {{0, "4"}, {63, "4"}, {64, "3"}, {128, "2"}, {192, "1"}};
    int at = 0;
    for (const auto& [frame, text] : beats) {
        Step(frame - at);
        at = frame;
        EXPECT_EQ(Countdown(), text) << frame;
        EXPECT_TRUE(box->IsInviteShowing());
    }
    // 255 frames are just under 4 s; the 256th completes them.
    Step(255 - at);
    EXPECT_TRUE(box->IsInviteShowing());
    Step();  // 4 s
    EXPECT_FALSE(box->IsInviteShowing());
    EXPECT_TRUE(sent.empty());
}

TEST_F(Invitation, TheLatestInvitationGetsTheButtonsAndTheWholeFourSeconds) {
    box->OpenInvite("first", "arena-1", 1000);
    Step(128);
    EXPECT_EQ(Countdown(), "2");
    box->OpenInvite("second", "arena-2", 2000);
    EXPECT_EQ(Countdown(), "4");
    // The first invitation's countdown had two seconds left and would have hidden the panel after
    // 128 of these frames, had it not been stopped.
    Step(255);
    EXPECT_TRUE(box->IsInviteShowing());
    EXPECT_EQ(Countdown(), "1");
    Accept()->Click();
    // One entry only: the button's binding to the first room was replaced, not added to.
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, int>>{{"arena-2", 2000}}));
    EXPECT_FALSE(box->IsInviteShowing());
    // Runs past the point where the countdown would have ended, to see that nothing brings the
    // panel back.
    Step(10);
    EXPECT_FALSE(box->IsInviteShowing());
}

TEST_F(Invitation, AcceptingOutsideTheLobbySendsNothingAndKeepsThePanel) {
    inLobby = false;
    box->OpenInvite("m", "arena-1", 1000);
    Accept()->Click();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(box->IsInviteShowing());
    // The refusal appears in the ordinary message box. The lobby is checked on accepting, not on
    // opening, since the panel did open.
    EXPECT_EQ(box->content->text(), "Room doesn't exist");
    Decline()->Click();
    EXPECT_FALSE(box->IsInviteShowing());
    EXPECT_TRUE(sent.empty());
}

TEST_F(Invitation, IsDroppedOutsideTheMenuOrBeforeSignIn) {
    loggedIn = false;
    box->OpenInvite("m", "arena-1", 1000);
    EXPECT_FALSE(box->IsInviteShowing());
    // Signed in again, so the second refusal can come only from the scene.
    loggedIn = true;
    Enter(GlobalData::scenePlayCoin);
    box->OpenInvite("m", "arena-1", 1000);
    EXPECT_FALSE(box->IsInviteShowing());
}

TEST_F(Invitation, HideLoadingTakesTheInvitationWithItsCountdown) {
    box->OpenInvite("m", "arena-1", 1000);
    box->ShowLoading();
    box->HideLoading();
    EXPECT_FALSE(box->IsInviteShowing());
}

// Builds a popup template by hand, with texts and buttons as its children, so that a copy gets its
// own set. No box or static hook is involved.
class Popup : public test::UiTest {
protected:
    Popup() {
        tmpl = GameObject::CreateTemplate("Popup");
        popup = tmpl->AddComponent<PopupMessageBox>();
        // The template's fields point at its own children; in a copy they have to point at the
        // copy's children, which the tests check through the texts.
        popup->TitleText = GameObject::Create("Title", tmpl.get())->AddComponent<engine::ui::Text>();
        popup->TitleText->SetText("NOTICE");
        popup->ContentText = GameObject::Create("Content", tmpl.get())->AddComponent<engine::ui::Text>();
        popup->OKButton = GameObject::Create("OK", tmpl.get())->AddComponent<engine::ui::Button>();
        popup->CancelButton = GameObject::Create("Cancel", tmpl.get())->AddComponent<engine::ui::Button>();
        auto controller = std::make_shared<engine::anim::AnimatorController>("popup");
        controller->AddState("Idle", 1);
        // The popup plays this state by name when it is shown.
        controller->AddState("PopUp", 0.3f);
        tmpl->AddComponent<engine::anim::Animator>()->SetController(controller);
    }
    // Owns the whole template; popup points into it.
    std::unique_ptr<GameObject> tmpl;
    PopupMessageBox* popup = nullptr;
};

TEST_F(Popup, ACopyCarriesTheEventAndGoesAfterAPress) {
    std::vector<std::string> pressed;
    // The fields are title, text, OK action and Cancel action. The title is a single space, which
    // counts as blank.
    PopupMessageBox* copy = popup->InstantiateWithInfo({" ", "Saved", [&] { pressed.push_back("ok"); }, {}});
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, popup);
    EXPECT_TRUE(copy->GetComponent<engine::anim::Animator>()->IsInState("PopUp"));
    EXPECT_EQ(copy->TitleText->text(), "NOTICE");  // a blank title keeps the template's
    EXPECT_EQ(copy->ContentText->text(), "Saved");
    // Filling in the copy must not write through to the template, or the next popup would start
    // with old text.
    EXPECT_EQ(popup->ContentText->text(), "");
    EXPECT_TRUE(popup->OKButton->onClick.Count() == 0);  // the template keeps no binding

    // The Ref turns false once the copy is destroyed, where the raw pointer would dangle.
    engine::Ref<GameObject> alive(&copy->gameObject());
    copy->OKButton->Click();
    EXPECT_EQ(pressed, std::vector<std::string>{"ok"});
    app.Step(1.0 / 60);
    EXPECT_FALSE(alive);

    PopupMessageBox* other = popup->InstantiateWithMessage("Hello");
    EXPECT_EQ(other->ContentText->text(), "Hello");
    engine::Ref<GameObject> second(&other->gameObject());
    other->CancelButton->Click();  // no action bound: it only closes
    app.Step(1.0 / 60);
    EXPECT_FALSE(second);
    // The first copy's action must not have carried over into the second.
    EXPECT_EQ(pressed.size(), 1u);
}

}  // namespace

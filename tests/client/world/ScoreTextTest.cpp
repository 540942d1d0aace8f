/*
 * Checks two small client components by running the client frame by frame: the text that shows a
 * win, and the wobble of a pressed button. The win text first gets its amount and room value;
 * their ratio picks a size limit, and the scale then climbs one step per frame until it reaches
 * that limit. The wobble starts and stops by button type, moves the button while frames pass and
 * puts it back on release. Both rely on the fixture's fixed frame, since growth and movement are
 * tied to frames.
 */
#include "WorldFixture.h"

#include "client/world/PoinTextController.h"
#include "client/world/ShakingObject.h"
#include "engine/ui/Text.h"

#include <cmath>

using namespace finshot;
using engine::GameObject;
using engine::Vec3;

namespace {

class ScoreText : public test::WorldFixture {
protected:
    ScoreText() {
        auto* go = GameObject::Create("PointText");
        label = go->AddComponent<engine::ui::Text>();
        score = go->AddComponent<PoinTextController>();
        Frame();
    }
    float ScaleX() const { return score->gameObject().transform().localScale().x; }

    engine::ui::Text* label = nullptr;
    PoinTextController* score = nullptr;
};

TEST_F(ScoreText, TheSizeTellsHowBigTheWinWasForTheRoom) {
    // Shown grouped as every amount is; what is no number, as it came.
    struct Case {
        std::string amount, room;
        float limit;
        std::string shown;
    };
    // The ratio amount / room picks the limit: above 25 gives 1.3, above 10 gives 1.0, above 5
    // gives 0.7 and the rest 0.45. A bound itself belongs to the smaller size: 2500 / 100 is 25
    // and stays at 1.0. Text that is no whole number, such as 12x, gets the smallest size.
    const Case cases[] = {{"2600", "100", 1.3f, "+2,600"},    {"2500", "100", 1.0f, "+2,500"},
                          {"1001", "100", 1.0f, "+1,001"},    {"1000", "100", 0.7f, "+1,000"},
                          {"501", "100", 0.7f, "+501"},       {"500", "100", 0.45f, "+500"},
                          {"0", "100", 0.45f, "+0"},          {"26000", "1000", 1.3f, "+26,000"},
                          {"25000", "1000", 1.0f, "+25,000"}, {"2600", "1000", 0.45f, "+2,600"},
                          {"abc", "100", 0.45f, "+abc"},      {"12x", "100", 0.45f, "+12x"}};
    for (const auto& c : cases) {
        score->SetTextContent(c.amount, c.room);
        EXPECT_EQ(score->scaleLimit, c.limit) << c.amount << " in " << c.room;
        EXPECT_EQ(label->text(), c.shown);
    }
    // The one-argument form keeps the room value last set.
    score->SetTextContent("1", "1000");
    score->SetTextContent("26000");
    EXPECT_EQ(score->int_RoomValue, 1000);
    EXPECT_EQ(score->scaleLimit, 1.3f);
}

TEST_F(ScoreText, GrowsEachFrameUpToItsLimitAndRestsWhenPutAway) {
    EXPECT_EQ(score->gameObject().transform().localScale(), PoinTextController::kRestScale);
    score->SetTextContent("2600", "100");  // limit 1.3, steps of 0.065
    EXPECT_EQ(ScaleX(), 0.3f);             // the first step comes at the end of the frame
    Frame();
    EXPECT_NEAR(ScaleX(), 0.365f, 1e-5);
    Frames(30);
    // From 0.3 the scale needs 16 steps of 0.065 to pass 1.3, ending near 1.34, so 30 frames are
    // plenty. It stops at the first value at or over the limit, hence less than one step beyond
    // it.
    EXPECT_GE(ScaleX(), 1.3f);
    EXPECT_LT(ScaleX(), 1.3f + 0.065f);
    EXPECT_EQ(score->gameObject().transform().localScale().z, 1);
    const float grown = ScaleX();
    Frames(5);
    EXPECT_EQ(ScaleX(), grown);

    score->gameObject().SetActive(false);
    EXPECT_EQ(score->gameObject().transform().localScale(), PoinTextController::kRestScale);
}

class Wobble : public test::WorldFixture {};

TEST_F(Wobble, APressedButtonWobblesAndReturnsOnRelease) {
    auto* holder = GameObject::Create("Shaker");
    // A wobbling button takes the holder's z, here 7; its own z of 0 comes back with the release.
    holder->transform().SetPosition({0, 0, 7});
    auto* shaker = holder->AddComponent<ShakingObject>();
    shaker->DanThuong = GameObject::Create("DanThuong");
    shaker->DanChoi = GameObject::Create("DanChoi");
    shaker->Slot = GameObject::Create("Slot");
    shaker->DanThuong->transform().SetPosition({1, 2, 0});
    shaker->Slot->transform().SetPosition({-4, 0, 0});

    shaker->Ontouch(0);
    shaker->Ontouch(9);  // any other type is the slot button
    EXPECT_TRUE(shaker->IsDanThuongShake);
    EXPECT_TRUE(shaker->IsSlotShake);
    EXPECT_FALSE(shaker->IsDanChoiShake);
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        Frame();
        Vec3 p = shaker->DanThuong->transform().position();
        EXPECT_LE(std::abs(p.x - 1), shaker->amount + 1e-6f);
        EXPECT_EQ(p.z, 7);
        moved = moved || p != Vec3(1, 2, 0);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(shaker->DanChoi->transform().position(), Vec3(0, 0, 0));

    shaker->OnRelease(0);
    EXPECT_FALSE(shaker->IsDanThuongShake);
    EXPECT_EQ(shaker->DanThuong->transform().position(), Vec3(1, 2, 0));
    Frame();
    EXPECT_EQ(shaker->DanThuong->transform().position(), Vec3(1, 2, 0));
    shaker->OnRelease(2);
    EXPECT_EQ(shaker->Slot->transform().position(), Vec3(-4, 0, 0));
}

}  // namespace

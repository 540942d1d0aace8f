// When a replay hands each recorded line over: the sign-in and the lobby at once, a room in
// step with the visit from the step its scene began, whatever step the replay is at.
#include "client/record/ReplaySchedule.h"

#include <gtest/gtest.h>

#include <sstream>

namespace finshot::client::record {
namespace {

Recording Parse(const std::string& text) {
    std::istringstream in(text);
    std::string error;
    auto recording = ParseRecording(in, error);
    EXPECT_TRUE(recording) << error;
    return recording ? *recording : Recording{};
}

std::vector<std::size_t> Lines(const std::vector<const RecordedLine*>& due) {
    std::vector<std::size_t> out;
    for (const auto* line : due) out.push_back(line->number);
    return out;
}

// Line numbers: 2 the lobby scene, 3 the join, 4 the room scene (began at step 40), 5 at the scene's
// first step, 6 three steps later, 7 back in the lobby, 8 in the lobby.
const char* kVisit =
    "{\"t\":0,\"type\":\"header\",\"format\":1}\n"
    "{\"t\":1,\"type\":\"scene\",\"step\":1,\"began\":0,\"name\":\"Menu\"}\n"
    "{\"t\":2,\"type\":\"in\",\"step\":30,\"cmd\":\"res_user_join_room_gold\"}\n"
    "{\"t\":3,\"type\":\"scene\",\"step\":41,\"began\":40,\"name\":\"PlayCoin\"}\n"
    "{\"t\":4,\"type\":\"in\",\"step\":41,\"cmd\":\"res_get_all_fish\"}\n"
    "{\"t\":5,\"type\":\"in\",\"step\":44,\"cmd\":\"add_fish\"}\n"
    "{\"t\":6,\"type\":\"scene\",\"step\":90,\"began\":89,\"name\":\"Menu\"}\n"
    "{\"t\":7,\"type\":\"in\",\"step\":95,\"cmd\":\"update_coin\"}\n";

TEST(ReplaySchedule, TheLobbyComesAtOnceAndTheRoomInStepFromWhereItsSceneBegan) {
    ReplaySchedule schedule(Parse(kVisit), {"PlayCoin"});
    EXPECT_EQ(Lines(schedule.Due(0, "", 0)), (std::vector<std::size_t>{3}));
    // The join was handed over; the room is not shown yet.
    EXPECT_TRUE(schedule.Due(1, "", 0).empty());
    EXPECT_TRUE(schedule.Due(2, "", 0).empty());
    ASSERT_TRUE(schedule.waitingFor());
    EXPECT_EQ(*schedule.waitingFor(), "PlayCoin");
    // The replayed room began at step 7: the recorded step 41 is step 8 here, 44 is 11.
    EXPECT_EQ(Lines(schedule.Due(8, "PlayCoin", 7)), (std::vector<std::size_t>{5}));
    EXPECT_FALSE(schedule.waitingFor());
    EXPECT_TRUE(schedule.Due(10, "PlayCoin", 7).empty());
    // Then the recording left for the lobby: the rest at once.
    EXPECT_EQ(Lines(schedule.Due(11, "PlayCoin", 7)), (std::vector<std::size_t>{6, 8}));
    EXPECT_TRUE(schedule.finished());
}

TEST(ReplaySchedule, AFrameThatSkipsStepsGetsEveryLineDueByThen) {
    ReplaySchedule schedule(Parse(kVisit), {"PlayCoin"});
    schedule.Due(0, "", 0);
    EXPECT_EQ(Lines(schedule.Due(100, "PlayCoin", 50)), (std::vector<std::size_t>{5, 6, 8}));
}

TEST(ReplaySchedule, ASceneLineOfAnotherShapeIsASceneTheReplaySkips) {
    ReplaySchedule schedule(Parse("{\"t\":0,\"type\":\"header\",\"format\":1}\n"
                                  "{\"t\":1,\"type\":\"scene\",\"step\":1,\"began\":\"x\",\"name\":[\"PlayCoin\"]}\n"
                                  "{\"t\":2,\"type\":\"in\",\"step\":999999,\"cmd\":\"add_fish\"}\n"),
                            {"PlayCoin"});
    EXPECT_EQ(Lines(schedule.Due(0, "", 0)), (std::vector<std::size_t>{3}));
    EXPECT_TRUE(schedule.finished());
}

}  // namespace
}  // namespace finshot::client::record

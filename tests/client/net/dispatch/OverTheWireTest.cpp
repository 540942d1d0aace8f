// Commands pushed by a loopback game server reach their routes through the real session.
#include "tests/client/net/session/SessionFixture.h"

#include "client/core/AppInfo.h"
#include "client/net/ResponseDispatcher.h"
#include "platform/wire/Replies.h"

using namespace finshot;
using namespace finshot::test;

namespace {

class OverTheWire : public SessionTest {};

// The push carries no parameters, so the user name and token in the answer come from what SignIn()
// set up.
TEST_F(OverTheWire, TheTokenRequestIsAnsweredWithTheSignedInIdentity) {
    SignIn();
    peer.Push(platform::wire::ExtensionResponse("get_token", platform::typed::Object(), TestPeer::kLobbyId));
    auto requests = WaitRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cmd, "sent_token");
    EXPECT_EQ(requests[0].room, TestPeer::kLobbyId);
    EXPECT_EQ(requests[0].params.GetUtfString("user_name"), "alice");
    EXPECT_EQ(requests[0].params.GetUtfString("token"), "tok-1");
}

TEST_F(OverTheWire, AJoinedCoinRoomReceivesTheRoomCommandsFromThenOn) {
    SignIn();
    app.scenes().LoadScene(GlobalData::sceneMenu);
    app.Step(0.01);
    // The room is announced before the join reply because that reply names it by text alone: the
    // id 12 checked below can come from nowhere but this announcement.
    platform::wire::RoomData gold;
    gold.id = 12;
    gold.name = "gold_1";
    gold.isGame = true;
    gold.maxUsers = 4;
    peer.Push(platform::wire::RoomAdded(gold));
    platform::typed::Object joined;
    joined.PutInt("message_code", 1).PutUtfString("room_name", "gold_1");
    peer.Push(platform::wire::ExtensionResponse("res_user_join_room_gold", joined, TestPeer::kLobbyId));

    // Both pushes travel through a real socket, so the test steps until they have taken effect;
    // ASSERT keeps the next line from reading an absent room.
    ASSERT_TRUE(Step([&] { return network->CurrentRoom && network->CurrentRoom->name == "gold_1"; }));
    EXPECT_EQ(network->CurrentRoom->id, 12);
    EXPECT_TRUE(sfs->isStartTime);
    ASSERT_TRUE(Step([&] { return AppInfo::ActiveSceneName() == GlobalData::scenePlayCoin; }));

    // The call names no room, yet the request arrives with id 12 rather than the lobby's.
    sfs->GetAllFish();
    auto requests = WaitRequests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].cmd, "get_all_fish");
    EXPECT_EQ(requests[0].room, 12);
}

}  // namespace

// Rooms of the zone: game rooms made as needed, one room per user, the lobby kept.
#include "server/game/Zone.h"

#include <gtest/gtest.h>

using namespace finshot::server::game;

TEST(Zone, GameRoomsAreMadeWhenEveryRoomOfThatValueIsFull) {
    Zone zone(100);
    Room& first = zone.RoomWithSeat(RoomKind::Coin, 100, 2);
    EXPECT_EQ(first.name, "gold_100_1");
    EXPECT_EQ(first.Data().group, "gold");
    EXPECT_TRUE(first.Data().isGame);
    const std::int32_t firstId = first.id;
    zone.Enter(first, 1);
    EXPECT_EQ(zone.RoomWithSeat(RoomKind::Coin, 100, 2).id, firstId);  // a seat is still free
    zone.Enter(*zone.FindRoom(firstId), 2);

    Room& second = zone.RoomWithSeat(RoomKind::Coin, 100, 2);
    EXPECT_EQ(second.name, "gold_100_2");
    EXPECT_NE(zone.RoomWithSeat(RoomKind::Coin, 500, 2).name, second.name);   // another entry value
    EXPECT_EQ(zone.RoomWithSeat(RoomKind::Arena, 100, 2).Data().group, "arena");
    EXPECT_EQ(zone.RoomWithSeat(RoomKind::Gem, 100, 2).name, "gem_100_1");
}

TEST(Zone, OneRoomPerUserAndEmptyGameRoomsGo) {
    Zone zone(100);
    Room& lobby = zone.Lobby();
    zone.Enter(lobby, 7);
    const std::int32_t gameId = zone.RoomWithSeat(RoomKind::Gem, 1000, 4).id;
    EXPECT_EQ(zone.Enter(*zone.FindRoom(gameId), 7), lobby.id);  // entering a room leaves the last one
    EXPECT_FALSE(zone.Lobby().Has(7));
    EXPECT_EQ(zone.RoomOf(7)->id, gameId);

    EXPECT_EQ(zone.Leave(7), gameId);
    EXPECT_EQ(zone.RoomOf(7), nullptr);
    EXPECT_TRUE(zone.RemoveIfEmpty(gameId));
    EXPECT_EQ(zone.FindRoom(gameId), nullptr);
    EXPECT_FALSE(zone.RemoveIfEmpty(zone.Lobby().id));  // the lobby stays, empty or not
    EXPECT_NE(zone.FindRoom("lobby"), nullptr);
}

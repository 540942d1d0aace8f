// The one reading of an extension request that both roads of a message use: the name must
// be usable, a negative room id is no room, the params come along.
#include "server/game/CommandRouter.h"

#include <gtest/gtest.h>

#include <string>

using namespace finshot::server::game;
using platform::typed::Object;

TEST(ReadCommand, TakesOnlyAUsableNameAndReadsTheRoomAndParams) {
    struct Case {
        const char* what;
        Object request;
        bool read;
    };
    const Case cases[] = {
        {"a plain name", Object{}.PutUtfString("c", "user_shoot"), true},
        {"no name", Object{}, false},
        {"a name that is no string", Object{}.PutInt("c", 7), false},
        {"an empty name", Object{}.PutUtfString("c", ""), false},
        {"a name of 65 bytes", Object{}.PutUtfString("c", std::string(65, 'a')), false},
        {"a name with a line break", Object{}.PutUtfString("c", "user_shoot\nforged"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadCommand(c.request).has_value(), c.read) << c.what;

    Object params;
    params.PutUtfString("bullettype", "bullet100");
    Object request;
    request.PutUtfString("c", "user_shoot").PutInt("r", 12).PutObject("p", params);
    const auto command = ReadCommand(request);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->name, "user_shoot");
    EXPECT_EQ(command->roomId, 12);
    EXPECT_EQ(command->params.GetUtfString("bullettype"), "bullet100");

    request.PutInt("r", -1);  // the client's "no room"
    EXPECT_FALSE(ReadCommand(request)->roomId.has_value());
}

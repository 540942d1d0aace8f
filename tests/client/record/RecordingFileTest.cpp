// The recording's line format: typed objects come back as they were, the recorder's lines
// read back in order, secrets never reach the file, and damaged files are read as far as
// they can be or refused with a reason.
#include "client/record/GameEventJson.h"
#include "client/record/RecordingFile.h"
#include "client/record/RoomClock.h"
#include "client/record/TypedJson.h"
#include "client/record/VisitRecorder.h"
#include "engine/app/App.h"
#include "platform/typed/Array.h"
#include "platform/typed/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <unistd.h>

namespace finshot::client::record {
namespace {

using platform::gameclient::Event;
using platform::gameclient::EventType;
using platform::typed::Array;
using platform::typed::Object;
using platform::typed::Type;

// Shared sample for the round trip, with values picked at the edges of their types: 255 is the
// largest unsigned byte and -32768 the smallest short. The two longs differ on purpose. 12 would
// read back from plain JSON as an int, so it needs a recorded type, while 1LL << 40 cannot fit in
// 32 bits and is known for a long without one.
Object EveryType() {
    Array mixed;
    // The short sits in an object at index 3 of an array, so its type survives only if types are
    // recorded at every depth, through arrays as well as objects.
    mixed.AddFloat(0.1f).AddUtfString("x").AddLong(7).AddObject(Object().PutShort("s", -3));
    Object nested;
    nested.PutFloat("angle", 33.3f).PutUtfStringArray("ids", {"a", "b"});
    Object o;
    o.PutNull("none")
        .PutBool("ok", true)
        .PutByte("b", 255)
        .PutShort("sh", -32768)
        .PutInt("i", -5)
        .PutLong("small_long", 12)
        .PutLong("big_long", 1LL << 40)
        .PutFloat("f", 1.1f)
        .PutFloat("tiny", 1e-30f)
        .PutDouble("d", 0.1)
        .PutDouble("whole_double", 3.0)
        .PutUtfString("fishs", "1,canho,path3,0.5;2,cavang,path9,1.25")
        .PutText("long_text", "text")
        .PutBoolArray("bools", {true, false})
        .PutByteArray("bytes", {0, 200})
        .PutShortArray("shorts", {1, -1})
        .PutIntArray("ints", {1, 2})
        .PutLongArray("longs", {1, 1LL << 50})
        .PutFloatArray("floats", {0.3f, 2.5f})
        .PutDoubleArray("doubles", {0.3, 1e300})
        .PutUtfStringArray("strings", {"p", ""})
        .PutArray("mixed", mixed)
        .PutObject("nested", nested)
        .PutObject("plain", Object().PutInt("n", 1));
    return o;
}

TEST(RecordedParams, EveryTypeComesBackExactlyThroughTheLineText) {
    const Object original = EveryType();
    const TypedJson typed = ToTypedJson(original);
    // Through the text of a line, as the file holds it.
    const Json params = Json::parse(typed.params.dump());
    // The types take the same trip through text as the values, because both halves are needed to
    // rebuild the object.
    const Json types = Json::parse(typed.types.dump());
    const Object back = FromTypedJson(params, types);
    EXPECT_EQ(back, original) << back.ToJson();
    // Checked key by key so that a failure names the key whose type was lost.
    for (const auto& key : original.Keys()) EXPECT_EQ(back.TypeOf(key), original.TypeOf(key)) << key;
    // Exact comparison is right here: the text 1.1 read as a double and narrowed to float gives
    // the same bits as 1.1f.
    EXPECT_EQ(back.GetFloat("f"), 1.1f);
    EXPECT_EQ(back.GetObject("nested").GetFloat("angle"), 33.3f);
    EXPECT_EQ(back.GetArray("mixed").TypeAt(3), Type::Object);
    EXPECT_EQ(back.GetArray("mixed").GetObject(3).TypeOf("s"), Type::Short);
    // Only what plain JSON would get wrong carries a type; the rest reads as written.
    EXPECT_FALSE(typed.types.contains("i"));
    EXPECT_FALSE(typed.types.contains("fishs"));
    EXPECT_FALSE(typed.types.contains("plain"));
    EXPECT_FALSE(typed.types.contains("big_long"));
    // The float must be written in its short form. Widened to double first, it would print as
    // 1.100000023841858.
    EXPECT_EQ(typed.params["f"].dump(), "1.1");
}

// Each case pairs valid JSON values with types they cannot take: 256 is one past a byte, 40000 is
// past the short limit of 32767, and 18446744073709551615 is past the largest signed long. The
// others give a string for a number, an unknown type name, member types for something that is no
// object, and a list of one type for two elements.
TEST(RecordedParams, ValuesThatDoNotFitTheirTypeAreRefused) {
    struct Case {
        const char* params;
        const char* types;
    };
    for (const Case& c : {Case{R"({"b":256})", R"({"b":"byte"})"}, Case{R"({"s":40000})", R"({"s":"short"})"},
                          Case{R"({"f":"x"})", R"({"f":"float"})"}, Case{R"({"a":[1,"x"]})", R"({"a":"int array"})"},
                          Case{R"({"a":1})", R"({"a":"no such type"})"}, Case{R"({"o":1})", R"({"o":{"x":"int"}})"},
                          Case{R"({"l":[1,2]})", R"({"l":[null]})"},
                          Case{R"({"u":18446744073709551615})", R"({"u":"long"})"}}) {
        EXPECT_THROW(FromTypedJson(Json::parse(c.params), Json::parse(c.types)), RecordFormatError) << c.params;
    }
}

// A join carries the room and its users, so it exercises nested fields. The event becomes a line,
// the line becomes text, and the parsed text becomes an event again.
TEST(GameEventJson, SystemEventsComeBack) {
    Event join;
    join.type = EventType::RoomJoin;
    join.room = platform::gameclient::Room{};
    join.room->id = 4;
    join.room->name = "coin_100_1";
    join.room->group = "coin";
    join.room->isGame = true;
    join.room->maxUsers = 4;
    // The fourth value is the player id and the last one marks the local user; both are checked
    // after the trip.
    join.room->users.push_back({17, "ana", 0, 2, true});
    const EventLine line = EventToLine(join);
    EXPECT_EQ(line.type, "join");
    const auto back = EventFromLine(line.type, Json::parse(line.fields.dump()));
    ASSERT_TRUE(back && back->room);
    EXPECT_EQ(back->room->name, "coin_100_1");
    EXPECT_TRUE(back->room->isGame);
    EXPECT_EQ(back->room->maxUsers, 4);
    ASSERT_EQ(back->room->users.size(), 1u);
    EXPECT_EQ(back->room->users[0].playerId, 2);
    EXPECT_TRUE(back->room->users[0].isItMe);

    EXPECT_FALSE(EventFromLine("commit", Json::object()));  // another part's line
    // A type this reader does not know yields no event, but a known type with missing or misshapen
    // fields throws. Callers can therefore skip foreign lines without hiding damaged ones.
    EXPECT_THROW(EventFromLine("in", Json::object()), RecordFormatError);
    EXPECT_THROW(EventFromLine("join", Json{{"room", 3}}), RecordFormatError);
}

// Gives each test process its own file name through the process id, so parallel runs do not
// overwrite each other. Removal also works for tests that never create the file, since removing a
// missing path is no error.
class RecorderTest : public ::testing::Test {
protected:
    std::filesystem::path file = std::filesystem::temp_directory_path() /
                                 ("finshot-recording-" + std::to_string(::getpid()) + ".jsonl");
    ~RecorderTest() override { std::filesystem::remove(file); }

    // Reads the raw bytes, so a test can search what was really written and not only what the
    // parser kept.
    std::string Text() const {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Parses from memory, which lets the damage tests state broken content directly without
    // writing a file.
    std::optional<Recording> Parse(const std::string& text, std::string& error) const {
        std::istringstream in(text);
        return ParseRecording(in, error);
    }
};

TEST_F(RecorderTest, AVisitReadsBackInOrderWithTicksAndWithoutSecrets) {
    engine::App app;
    // The room clock is static, so ticks left by an earlier test would otherwise show up in this
    // recording.
    RoomClock::Reset();
    std::string error;
    Object fishParams;
    // The tick inside these parameters is what sets the room clock to 400 below.
    fishParams.PutFloat("speed", 1.5f).PutLong("tick", 400).PutUtfStringArray("id", {"f1"});
    {
        // The recorder lives only inside this block. Leaving it ends the recording and clears
        // Current(), and the file is read only after that.
        auto recorder = VisitRecorder::Open(file.string(), {"127.0.0.1", 8082, 9933}, error);
        ASSERT_TRUE(recorder) << error;
        EXPECT_EQ(VisitRecorder::Current(), recorder.get());
        EXPECT_FALSE(VisitRecorder::Open(file.string(), {}, error)) << "a second recording at once";

        Event login;
        login.type = EventType::Login;
        login.zone = "Lagoonia";
        login.user = platform::gameclient::User{3, "ana", 0, 0, true};
        recorder->Heard(login);
        recorder->Sent("user_join_room_gold", Object().PutInt("room_type", 100).PutUtfString("token", "s3cret"), "lobby");

        Event fish;
        fish.type = EventType::ExtensionResponse;
        fish.cmd = "add_fish";
        fish.params = fishParams;
        // The clock hears the event before the recorder does, so the fish's own line can already
        // carry tick 400.
        RoomClock::Heard(fish);  // as the session does for every event
        recorder->Heard(fish);
        app.RunFrames(3, 0.021);  // fixed ticks on
        // The note brings its own "t" of -1 to show that a caller's field cannot overwrite the
        // time stamp.
        recorder->Note("strike", {{"bullet", "b1"}, {"fish", "f1"}, {"killed", true}, {"pay", 30}, {"t", -1}});
        Event lost;
        lost.type = EventType::ConnectionLost;
        lost.reason = "manual";
        // Again the clock goes first: the loss clears its tick, and the note written afterwards
        // must have none.
        RoomClock::Heard(lost);
        recorder->Heard(lost);
        recorder->Note("reveal", {{"seed", "ab"}});
    }
    EXPECT_EQ(VisitRecorder::Current(), nullptr);

    const std::string text = Text();
    // Searches the whole text, so a secret leaking anywhere in the file fails, not just one in the
    // token field.
    EXPECT_EQ(text.find("s3cret"), std::string::npos) << text;
    const auto recording = Parse(text, error);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->header["format"], kRecordingFormat);
    EXPECT_EQ(recording->header["host"], "127.0.0.1");
    EXPECT_EQ(recording->header["game_port"], 9933);
    EXPECT_TRUE(recording->header.contains("started"));
    EXPECT_FALSE(recording->cutShort);

    std::vector<std::string> types;
    for (const auto& line : recording->lines) types.push_back(line.type);
    // The header is kept apart from the lines, so index 0 is the login.
    EXPECT_EQ(types, (std::vector<std::string>{"login", "out", "in", "strike", "connection_lost", "reveal"}));
    const auto& lines = recording->lines;
    EXPECT_EQ(lines[1].fields["params"]["token"], "***");
    EXPECT_EQ(lines[1].fields["room"], "lobby");
    // The server named tick 400 at the fish's step; the client counts on from there.
    ASSERT_TRUE(lines[2].roomTick && lines[3].roomTick && lines[2].step && lines[3].step);
    EXPECT_EQ(*lines[2].roomTick, 400);
    EXPECT_GE(*lines[3].step, *lines[2].step + 2);
    // Ticks advance one for one with steps: a strike three steps after the fish would be at tick
    // 403.
    EXPECT_EQ(*lines[3].roomTick, 400 + static_cast<std::int64_t>(*lines[3].step - *lines[2].step));
    EXPECT_GE(lines[3].t, 0) << "the note's own \"t\" does not replace the recorder's";
    EXPECT_EQ(lines[3].fields["killed"], true);
    EXPECT_FALSE(lines[5].roomTick) << "a lost connection ends the room's ticks";
    const auto back = EventFromLine(lines[2].type, lines[2].fields);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->params, fishParams);
    EXPECT_EQ(back->params.TypeOf("speed"), Type::Float);
}

TEST_F(RecorderTest, ALastLineCutByACrashIsLeftOutAndTheRestStands) {
    const std::string whole =
        "{\"t\":0,\"type\":\"header\",\"format\":1}\n"
        "{\"t\":5,\"type\":\"in\",\"step\":2,\"cmd\":\"add_fish\",\"params\":{}}\n";
    std::string error;
    // One cut falls inside a string, the other right after the opening brace.
    for (const std::string& cut : {std::string("{\"t\":9,\"type\":\"in\",\"cmd\":\"fi"), std::string("{")}) {
        const auto recording = Parse(whole + cut, error);
        ASSERT_TRUE(recording) << error;
        EXPECT_TRUE(recording->cutShort);
        ASSERT_EQ(recording->lines.size(), 1u);
        EXPECT_EQ(recording->lines[0].step, 2u);
    }
    // A whole last line without its newline still counts.
    const auto unended = Parse(whole + "{\"t\":9,\"type\":\"ping\",\"lag\":4}", error);
    ASSERT_TRUE(unended) << error;
    EXPECT_FALSE(unended->cutShort);
    EXPECT_EQ(unended->lines.size(), 2u);
    // A broken line with more after it is damage, not a crash.
    EXPECT_FALSE(Parse(whole + "{broken\n{\"t\":9,\"type\":\"ping\"}\n", error));
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST_F(RecorderTest, FilesThatAreNotRecordingsAreRefusedWithAReason) {
    struct Case {
        std::string text;
        const char* says;
    };
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    for (const Case& c : {Case{"", "empty"}, Case{"PNG\x89 binary\n", "not a recording"},
                          Case{"{\"t\":0,\"type\":\"in\"}\n", "header"}, Case{"[1,2]\n", "not a recording"},
                          Case{"{\"t\":0,\"type\":\"header\",\"format\":99}\n", "format 99"},
                          Case{"{\"t\":0,\"type\":\"header\",\"format\":1}\n{\"type\":\"in\"}\n{}\n", "line 2"},
                          Case{"{\"t\":0,\"type\":\"header\",\"format\":1}\n{\"t\":1,\"type\":\"in\",\"x\":" + deep + "}\n\n",
                               "line 2"}}) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // The only case here that goes through the file system: a missing file must also return
    // nothing and give a reason.
    EXPECT_FALSE(ReadRecording((file.parent_path() / "no-such-recording.jsonl").string(), error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

}  // namespace
}  // namespace finshot::client::record

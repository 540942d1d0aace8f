#pragma once
// The play of one coin or gem room, without any I/O: four seats, the fish and the bullets,
// and the 20 ms step that moves them with the shared model functions, exactly as the
// client steps them. The command handlers turn its results into messages and ledger rows.
#include "server/game/Room.h"
#include "server/game/RoomOptions.h"
#include "server/store/Storage.h"

#include "model/motion/BulletMotion.h"
#include "model/motion/FieldStep.h"
#include "model/motion/FishMotion.h"
#include "model/motion/SpeedSchedule.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace finshot::server {
class CatalogueSet;
struct FishKind;
}

namespace finshot::server::game {

inline constexpr std::int32_t kSeats = 4;
// The order seats are given in: 1 and 2 along the top edge, 3 and 4 along the bottom.
inline constexpr std::array<std::int32_t, kSeats> kSeatOrder = {3, 4, 1, 2};

// Where each seat's gun stands; bullets leave from there. The client seats its guns at
// the same points.
struct SeatPoint {
    float x, y;
};
SeatPoint SeatMuzzle(std::int32_t position);

// "x_y" as the client parses it; the server starts from the parsed value so that both
// sides hold the very same floats.
std::string PositionText(float x, float y);

struct Seat {
    std::int32_t position = 0;   // 1-4
    std::int32_t userId = 0;
    AccountId account = 0;
    std::string userName;
    std::string displayName;
    std::string avatar;
    std::int32_t vip = 0;
    std::int32_t bulletType = 0; // index into the room's bullets
    std::int32_t gunType = 0;    // VIP gun, 0 = none
    std::int64_t coin = 0;       // balance last known
    std::int32_t kills = 0;      // this visit
    std::int64_t winnings = 0;
};

struct LiveFish {
    std::string id;
    const FishKind* kind = nullptr;
    const model::FishPath* path = nullptr;
    std::string init;            // spawn position text
    float speed = 0.0f;
    std::int64_t born = 0;       // room tick of the spawn: step k falls on tick born + k
    model::FishMotion motion;
};

struct LiveBullet {
    std::string id;
    std::int32_t userId = 0;
    std::string type;            // bullet id, e.g. "bullet100"
    std::int64_t cost = 0;
    std::string init;            // muzzle position text
    model::BulletMotion motion;
};

// One "add_fish": like fish on one path.
struct FishGroup {
    std::string type, color = "none", path;
    float speed = 0.0f, speedbonus = 0.0f;
    std::vector<std::string> ids, inits;
};

// A bullet spent on a fish. The fish stays in the room until the handler's verdict kills it.
struct Strike {
    LiveBullet bullet;
    std::string fishId;
    const FishKind* kind = nullptr;
};

// A skill use of one seat. Fish steps at room ticks [fromTick, endTick) take its multiplier.
struct RunningSkill {
    std::int32_t userId = 0;
    std::string skillId;
    float multiplier = 1.0f;
    std::int64_t fromTick = 0;
    std::int64_t endTick = 0;
};

// The room's fish speed from `tick` on, as the clients are told it.
struct SpeedChange {
    std::int64_t tick = 0;
    float multiplier = 1.0f;
};

struct TickResult {
    std::vector<Strike> strikes;
    std::vector<RunningSkill> endedSkills;  // ran their time; the speed change is already set
    std::vector<FishGroup> spawned;
    std::vector<std::pair<std::string, float>> bonusSpeeds;  // fish id, bonus
    bool waveChanged = false;
    bool weatherChanged = false;
};

class GameRoom {
public:
    GameRoom(RoomKind kind, std::int32_t entryValue, const CatalogueSet& catalogues, const RoomOptions& options);

    RoomKind kind() const { return kind_; }
    std::int32_t entryValue() const { return entryValue_; }
    const char* kindName() const {  // catalogue room kind
        return kind_ == RoomKind::Gem ? "gem" : kind_ == RoomKind::Arena ? "arena" : "coin";
    }
    const char* jackpotKind() const { return kind_ == RoomKind::Gem ? "gem" : "gold"; }
    const std::vector<std::string>& bullets() const { return bullets_; }

    // Seats: the first free one in kSeatOrder, or none when the room is full.
    Seat* Sit(Seat seat);
    std::optional<Seat> Stand(std::int32_t userId);
    Seat* SeatOf(std::int32_t userId);
    const std::array<std::optional<Seat>, kSeats>& seats() const { return seats_; }
    bool Empty() const;

    // A bullet from the seat's muzzle at `angle`; the new bullet, or none for an unknown seat.
    const LiveBullet* Fire(std::int32_t userId, const std::string& type, std::int64_t cost, float speed, float angle);
    std::int32_t BulletsOf(std::int32_t userId) const;
    void DropBulletsOf(std::int32_t userId);

    // One 20 ms step of the shared field rule (model::FieldStep), target locks included;
    // waves and weather run on their counters.
    TickResult Tick();

    // Places a group now (also used by the timer inside Tick); none when no kind can swim.
    std::optional<FishGroup> SpawnGroup();
    // Places one fish of `type` on `path` at (x, y): for tests and benchmarks.
    const LiveFish* PlaceFish(const std::string& type, const std::string& path, float x, float y, float speed);
    // A killed fish leaves the table; false when it is not there (any more).
    bool RemoveFish(const std::string& id);

    const std::vector<LiveFish>& fish() const { return fish_; }
    const std::vector<LiveBullet>& liveBullets() const { return liveBullets_; }
    std::int32_t map() const { return map_; }
    const std::string& weather() const { return weather_; }
    std::uint64_t ticks() const { return ticks_; }

    // Skills. Speed changes take effect `skillLeadTicks` ahead, so the clients hear of them
    // before their fish make the step. None when the user runs that skill already.
    std::optional<RunningSkill> StartSkill(std::int32_t userId, const std::string& skillId, float multiplier,
                                           std::int64_t durationTicks);
    // Ends a use early; none when it does not run.
    std::optional<RunningSkill> EndSkill(std::int32_t userId, const std::string& skillId);
    std::vector<RunningSkill> EndSkillsOf(std::int32_t userId);
    bool Runs(std::int32_t userId, const std::string& skillId) const;
    SpeedChange LastSpeedChange() const;
    const model::SpeedSchedule& speeds() const { return speed_; }

    // A target lock: the user's bullets strike only that fish until it leaves the room.
    // False when no such fish swims here.
    bool Lock(std::int32_t userId, const std::string& fishId);
    void Unlock(std::int32_t userId);
    // The locked fish id, or empty.
    std::string LockOf(std::int32_t userId) const;

    // "res_get_all_fish" "fishs": {"fishs": [{id, type, path, frame, init, speedbonus, speed,
    // born, x, y, angle, nextangle, director}], "speeds": [[tick, multiplier], ...]}: the
    // bonus and the last five are the fish's now.
    std::string SnapshotJson() const;

    double Random() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }  // [0, 1)

private:
    const LiveFish* AddFish(const FishKind& kind, const model::FishPath& path, float x, float y, float speed);
    // The product of the running uses' multipliers, from the lead tick on.
    void Respeed();
    void DropLocksOn(const std::string& fishId);

    RoomKind kind_;
    std::int32_t entryValue_;
    const CatalogueSet& catalogues_;
    const RoomOptions& options_;
    std::mt19937_64 rng_;
    std::vector<std::string> bullets_;
    std::vector<const FishKind*> swimmers_;  // kinds of this room kind with a spawn weight
    std::int64_t totalWeight_ = 0;
    std::array<std::optional<Seat>, kSeats> seats_;
    std::vector<LiveFish> fish_;             // in the order they came: the order of the hit test
    std::vector<LiveBullet> liveBullets_;
    std::uint64_t nextFish_ = 1, nextBullet_ = 1;
    std::uint64_t ticks_ = 0;
    std::int32_t map_ = 0;
    std::string weather_ = "day";
    model::SpeedSchedule speed_;
    std::vector<RunningSkill> skills_;
    std::map<std::int32_t, std::string> locks_;  // user id -> fish id
    struct FieldSide;
    model::SeatLocks LocksBySeat();
    model::FieldStep step_;
};

}  // namespace finshot::server::game

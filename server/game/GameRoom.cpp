/*
 * Steps one room's fish and bullets tick by tick and returns what happened as values; it sends
 * nothing itself. Tick ends skills that are due, runs the shared field step through FieldSide,
 * removes what left and then adds new fish. A strike is only reported, and the struck fish stays
 * until RemoveFish is called. Skills change the fish speed indirectly: Respeed turns the list of
 * running uses into a schedule, which Tick reads. The room's choices draw from one generator, so
 * under a fixed seed the order of the draws decides the play. Nothing here takes a lock, so calls
 * on one room must not overlap.
 */
#include "server/game/GameRoom.h"

#include "server/data/CatalogueSet.h"

#include "model/motion/PlayField.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace finshot::server::game {

namespace {

bool SwimsIn(const FishKind& kind, std::string_view room) {
    return std::find(kind.rooms.begin(), kind.rooms.end(), room) != kind.rooms.end();
}

// Drops the entries whose index `gone` names, keeping the order of the others.
template <class T, class Gone>
void CloseUp(std::vector<T>& table, Gone gone) {
    // `keep` never passes `i`, so `gone` is asked with the index each entry had before the call.
    // With index 1 of four gone, 2 moves to 1, 3 moves to 2 and the table shrinks to three.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (!gone(i)) {
            if (keep != i) table[keep] = std::move(table[i]);
            ++keep;
        }
    table.resize(keep);
}

// How many like fish come together, by size.
std::int32_t GroupSize(const std::string& group, double u) {
    // `u` lies in [0, 1) and the cast cuts off the fraction: 0.99 gives 3 + 2 = 5 for a small
    // group.
    if (group == "small") return 3 + static_cast<std::int32_t>(u * 3);   // 3-5
    if (group == "medium") return 2 + static_cast<std::int32_t>(u * 2);  // 2-3
    return 1;
}

}  // namespace

SeatPoint SeatMuzzle(std::int32_t position) {
    switch (position) {
        case 1: return {-2.8f, 3.8f};
        case 2: return {2.8f, 3.8f};
        case 3: return {2.8f, -3.8f};
        default: return {-2.8f, -3.8f};
    }
}

std::string PositionText(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f_%.3f", static_cast<double>(x), static_cast<double>(y));
    return buf;
}

// A seed of 0 asks for a random one, joined from two device draws. The catalogue and the options
// are held by reference, and `swimmers_` points into the catalogue, so both must outlive the room.
GameRoom::GameRoom(RoomKind kind, std::int32_t entryValue, const CatalogueSet& catalogues, const RoomOptions& options)
    : kind_(kind),
      entryValue_(entryValue),
      catalogues_(catalogues),
      options_(options),
      rng_(options.seed ? options.seed : std::random_device{}() ^ (static_cast<std::uint64_t>(std::random_device{}()) << 32)) {
    bullets_ = catalogues_.RoomBullets(kindName());
    // Kinds without a positive weight stay out, so each entry of `swimmers_` owns a real share of
    // `totalWeight_` in SpawnGroup's pick.
    for (const FishKind& k : catalogues_.Fish())
        if (SwimsIn(k, kindName()) && k.spawnWeight > 0 && k.swimSpeed > 0) {
            swimmers_.push_back(&k);
            totalWeight_ += k.spawnWeight;
        }
    map_ = options_.mapCount > 0 ? static_cast<std::int32_t>(Random() * options_.mapCount) : 0;
}

// Sitting down twice returns the seat already held and discards the new data. The pointer leads
// into `seats_`, so it must not be used once Stand has emptied that seat.
Seat* GameRoom::Sit(Seat seat) {
    if (Seat* already = SeatOf(seat.userId)) return already;
    // The bottom seats (3, 4) first: their guns face up the field, the way a newcomer reads it.
    for (const std::int32_t position : kSeatOrder) {
        auto& slot = seats_[static_cast<std::size_t>(position - 1)];
        if (!slot) {
            seat.position = position;
            slot = std::move(seat);
            return &*slot;
        }
    }
    return nullptr;
}

// Frees the seat with the user's bullets and lock, and hands its data to the caller. Running
// skills go on, since only EndSkillsOf ends and returns them.
std::optional<Seat> GameRoom::Stand(std::int32_t userId) {
    for (auto& s : seats_)
        if (s && s->userId == userId) {
            std::optional<Seat> out = std::move(s);
            // Moving out of an optional leaves it engaged, so without the reset the seat would
            // still count as taken.
            s.reset();
            DropBulletsOf(userId);
            locks_.erase(userId);
            return out;
        }
    return std::nullopt;
}

Seat* GameRoom::SeatOf(std::int32_t userId) {
    for (auto& s : seats_)
        if (s && s->userId == userId) return &*s;
    return nullptr;
}

bool GameRoom::Empty() const {
    return std::none_of(seats_.begin(), seats_.end(), [](const auto& s) { return s.has_value(); });
}

// The returned pointer leads into `liveBullets_` and holds only until that table next changes.
const LiveBullet* GameRoom::Fire(std::int32_t userId, const std::string& type, std::int64_t cost, float speed, float angle) {
    const Seat* seat = SeatOf(userId);
    if (!seat) return nullptr;
    const SeatPoint muzzle = SeatMuzzle(seat->position);
    LiveBullet b;
    b.id = std::to_string(nextBullet_++);
    b.userId = userId;
    b.type = type;
    b.cost = cost;
    b.init = PositionText(muzzle.x, muzzle.y);
    float x = 0, y = 0;
    model::SplitPosition(b.init, x, y);
    model::PlaceBullet(b.motion, x, y, angle, speed, 0, seat->position);
    liveBullets_.push_back(std::move(b));
    return &liveBullets_.back();
}

std::int32_t GameRoom::BulletsOf(std::int32_t userId) const {
    return static_cast<std::int32_t>(
        std::count_if(liveBullets_.begin(), liveBullets_.end(), [&](const LiveBullet& b) { return b.userId == userId; }));
}

void GameRoom::DropBulletsOf(std::int32_t userId) {
    std::erase_if(liveBullets_, [&](const LiveBullet& b) { return b.userId == userId; });
}

// The room's tables as the shared step sees them.
struct GameRoom::FieldSide {
    // The step addresses both tables by index through these calls, so none of them may add or
    // remove an entry while it runs.
    GameRoom& room;
    TickResult& result;
    float multiplier;

    std::size_t BulletCount() const { return room.liveBullets_.size(); }
    model::Step2 BulletAt(std::size_t i) const { return {room.liveBullets_[i].motion.posX, room.liveBullets_[i].motion.posY}; }
    std::int32_t BulletSeat(std::size_t i) const { return room.liveBullets_[i].motion.gunPos; }
    void MoveBullet(std::size_t i) { model::StepBullet(room.liveBullets_[i].motion); }
    void BulletLeaves(std::size_t) {}
    std::size_t FishCount() const { return room.fish_.size(); }
    model::Step2 FishAt(std::size_t j) const { return {room.fish_[j].motion.posX, room.fish_[j].motion.posY}; }
    float FishRadius(std::size_t j) const { return room.fish_[j].kind->info.Radius; }
    void MoveFish(std::size_t j) { model::StepFish(room.fish_[j].motion, *room.fish_[j].path, multiplier); }
    // Only the locks go here; the fish keeps its place until Tick closes up the table. This step's
    // own locks were worked out beforehand and don't change.
    void FishLeaves(std::size_t j) { room.DropLocksOn(room.fish_[j].id); }
    void Strike(std::size_t j, std::size_t i) {
        const LiveFish& f = room.fish_[j];
        // The bullet is copied because Tick removes spent bullets before its caller sees the
        // result.
        result.strikes.push_back({room.liveBullets_[i], f.id, f.kind});
    }
};

// A lock by user as the step reads it: by the seat the user's bullets leave from, on the
// locked fish's place in the table.
model::SeatLocks GameRoom::LocksBySeat() {
    // If the user on seat 3 has locked the fish at index 5, `out[2]` becomes 5. The indexes go
    // stale when the fish table closes up, so Tick asks for them afresh before each step.
    model::SeatLocks out = model::kNoLocks;
    for (const auto& [userId, fishId] : locks_) {
        const Seat* seat = SeatOf(userId);
        if (!seat || seat->position < 1 || seat->position > kSeats) continue;
        const auto at = std::find_if(fish_.begin(), fish_.end(), [&](const LiveFish& f) { return f.id == fishId; });
        if (at != fish_.end()) out[static_cast<std::size_t>(seat->position - 1)] = static_cast<std::uint32_t>(at - fish_.begin());
    }
    return out;
}

TickResult GameRoom::Tick() {
    TickResult result;
    ++ticks_;

    // A use ends as soon as its end tick is the lead ahead, so the clients hear it in time.
    const std::int64_t now = static_cast<std::int64_t>(ticks_);
    // This is the same tick at which Respeed places a change. With a lead of 5, a use ending at
    // 156 is closed in tick 150, and the new speed starts at 150 + 5 + 1 = 156, exactly on its
    // end.
    const std::int64_t horizon = now + std::max(0, options_.skillLeadTicks) + 1;
    if (std::any_of(skills_.begin(), skills_.end(), [&](const RunningSkill& k) { return k.endTick <= horizon; })) {
        for (const RunningSkill& k : skills_)
            if (k.endTick <= horizon) result.endedSkills.push_back(k);
        std::erase_if(skills_, [&](const RunningSkill& k) { return k.endTick <= horizon; });
        Respeed();
    }
    const float multiplier = speed_.At(now);

    FieldSide side{*this, result, multiplier};
    step_.allPairs = options_.bruteForceStrikes;
    step_.Run(side, LocksBySeat());
    // The step keeps every index as it was; only now do the tables close up.
    CloseUp(fish_, [&](std::size_t i) { return step_.FishLeft(i); });
    CloseUp(liveBullets_, [&](std::size_t i) { return step_.BulletGone(i); });

    // A full room skips the bonus draw along with the spawn. The fish drawn for a bonus may be one
    // that was added just above.
    if (options_.spawnEveryTicks > 0 && ticks_ % static_cast<std::uint64_t>(options_.spawnEveryTicks) == 0 &&
        static_cast<std::int32_t>(fish_.size()) < options_.maxFish) {
        if (auto group = SpawnGroup()) result.spawned.push_back(std::move(*group));
        if (!fish_.empty() && Random() < options_.bonusSpeedChance) {
            LiveFish& f = fish_[static_cast<std::size_t>(Random() * static_cast<double>(fish_.size()))];
            f.motion.bonus = options_.bonusSpeed;
            result.bonusSpeeds.emplace_back(f.id, options_.bonusSpeed);
        }
    }
    if (options_.waveEveryTicks > 0 && ticks_ % static_cast<std::uint64_t>(options_.waveEveryTicks) == 0) {
        // The added part runs from 1 to mapCount - 1, so a wave never repeats the map when there
        // are several: from map 2 of 4 it leads to 3, 0 or 1. With a single map the result stays
        // 0.
        if (options_.mapCount > 0) map_ = (map_ + 1 + static_cast<std::int32_t>(Random() * (options_.mapCount - 1))) % options_.mapCount;
        result.waveChanged = true;
    }
    if (options_.weatherEveryTicks > 0 && ticks_ % static_cast<std::uint64_t>(options_.weatherEveryTicks) == 0) {
        weather_ = weather_ == "day" ? "night" : "day";
        result.weatherChanged = true;
    }
    return result;
}

bool GameRoom::RemoveFish(const std::string& id) {
    DropLocksOn(id);
    return std::erase_if(fish_, [&](const LiveFish& f) { return f.id == id; }) > 0;
}

void GameRoom::DropLocksOn(const std::string& fishId) {
    std::erase_if(locks_, [&](const auto& l) { return l.second == fishId; });
}

// Refuses a second use of the same skill by the same user; other users may run it too, and the
// multipliers then combine.
std::optional<RunningSkill> GameRoom::StartSkill(std::int32_t userId, const std::string& skillId, float multiplier,
                                                 std::int64_t durationTicks) {
    if (Runs(userId, skillId)) return std::nullopt;
    RunningSkill k;
    k.userId = userId;
    k.skillId = skillId;
    k.multiplier = multiplier;
    // Must match the tick Respeed computes, or the use would be announced for other ticks than
    // those its speed covers. A duration below 1 still lasts one tick.
    k.fromTick = static_cast<std::int64_t>(ticks_) + std::max(0, options_.skillLeadTicks) + 1;
    k.endTick = k.fromTick + std::max<std::int64_t>(1, durationTicks);
    skills_.push_back(k);
    Respeed();
    return k;
}

// The returned use keeps its planned `endTick`; the tick at which the speed really changes comes
// from LastSpeedChange.
std::optional<RunningSkill> GameRoom::EndSkill(std::int32_t userId, const std::string& skillId) {
    const auto it = std::find_if(skills_.begin(), skills_.end(),
                                 [&](const RunningSkill& k) { return k.userId == userId && k.skillId == skillId; });
    if (it == skills_.end()) return std::nullopt;
    RunningSkill k = *it;
    skills_.erase(it);
    Respeed();
    return k;
}

std::vector<RunningSkill> GameRoom::EndSkillsOf(std::int32_t userId) {
    std::vector<RunningSkill> ended;
    for (const RunningSkill& k : skills_)
        if (k.userId == userId) ended.push_back(k);
    // Leaving early avoids a needless speed change; otherwise a single Respeed covers all the uses
    // ended.
    if (ended.empty()) return ended;
    std::erase_if(skills_, [&](const RunningSkill& k) { return k.userId == userId; });
    Respeed();
    return ended;
}

bool GameRoom::Runs(std::int32_t userId, const std::string& skillId) const {
    return std::any_of(skills_.begin(), skills_.end(),
                       [&](const RunningSkill& k) { return k.userId == userId && k.skillId == skillId; });
}

// Multiplies afresh over the uses still running, so no rounding error builds up and an empty list
// gives exactly 1. Two uses of 0.5 give 0.25, and ending one gives 0.5 again. Call it after each
// change to `skills_`.
void GameRoom::Respeed() {
    float m = 1.0f;
    for (const RunningSkill& k : skills_) m *= k.multiplier;
    speed_.Set(static_cast<std::int64_t>(ticks_) + std::max(0, options_.skillLeadTicks) + 1, m);
    // Older changes matter only to the replay of fish still swimming.
    std::int64_t oldest = static_cast<std::int64_t>(ticks_);
    for (const LiveFish& f : fish_) oldest = std::min(oldest, f.born);
    speed_.Forget(oldest);
}

// The change returned may still lie ahead of the current tick. Without any change, normal speed
// from the next tick is reported.
SpeedChange GameRoom::LastSpeedChange() const {
    if (speed_.Empty()) return {static_cast<std::int64_t>(ticks_) + 1, 1.0f};
    return {speed_.changes().back().first, speed_.changes().back().second};
}

// A new lock replaces the user's former one; a refused call leaves that one in place.
bool GameRoom::Lock(std::int32_t userId, const std::string& fishId) {
    if (!SeatOf(userId) || std::none_of(fish_.begin(), fish_.end(), [&](const LiveFish& f) { return f.id == fishId; }))
        return false;
    locks_[userId] = fishId;
    return true;
}

void GameRoom::Unlock(std::int32_t userId) { locks_.erase(userId); }

std::string GameRoom::LockOf(std::int32_t userId) const {
    const auto it = locks_.find(userId);
    return it == locks_.end() ? std::string() : it->second;
}

std::optional<FishGroup> GameRoom::SpawnGroup() {
    const auto& paths = catalogues_.Paths();
    if (swimmers_.empty() || paths.empty() || totalWeight_ <= 0) return std::nullopt;
    // With weights 5, 3 and 2, a draw of 0.65 gives pick 6: the first kind takes off 5, and the
    // remaining 1 falls within the second kind's 3.
    std::int64_t pick = static_cast<std::int64_t>(Random() * static_cast<double>(totalWeight_));
    const FishKind* kind = swimmers_.back();
    for (const FishKind* k : swimmers_) {
        if (pick < k->spawnWeight) {
            kind = k;
            break;
        }
        pick -= k->spawnWeight;
    }
    const model::FishPath& path = paths[static_cast<std::size_t>(Random() * static_cast<double>(paths.size()))];
    // The group is cut to the places left: with 38 of 40 fish present, five become two. At least
    // one fish comes even in a full room, because only Tick checks the limit before calling.
    const std::int32_t n = std::min(GroupSize(kind->group, Random()), std::max(1, options_.maxFish - static_cast<std::int32_t>(fish_.size())));

    FishGroup g;
    g.type = kind->info.Type;
    g.path = path.id;
    g.speed = kind->swimSpeed;
    // Side by side across the heading, every other one a little behind.
    const model::Step2 along = model::Heading(static_cast<float>(path.initAngel), 1.0f);
    for (std::int32_t i = 0; i < n; ++i) {
        // Offsets are centred on the path's start: three fish stand at -0.7, 0 and 0.7, two at
        // -0.35 and 0.35. The clamp below also bounds a start that itself lies further out.
        const float side = (static_cast<float>(i) - static_cast<float>(n - 1) / 2.0f) * 0.7f;
        const float back = (i % 2) * 0.4f;
        const float x = std::clamp(path.initPosX - along.y * side - along.x * back, -11.9f, 11.9f);
        const float y = std::clamp(path.initPosY + along.x * side - along.y * back, -6.9f, 6.9f);
        const LiveFish* f = AddFish(*kind, path, x, y, kind->swimSpeed);
        // The id and init are copied at once, because the next AddFish may move the table and
        // leave `f` dangling.
        g.ids.push_back(f->id);
        g.inits.push_back(f->init);
    }
    return g;
}

// Ignores the fish limit and the spawn weights; an unknown type or path gives null.
const LiveFish* GameRoom::PlaceFish(const std::string& type, const std::string& path, float x, float y, float speed) {
    const FishKind* kind = catalogues_.FindFish(type);
    const model::FishPath* p = catalogues_.FindPath(path);
    if (!kind || !p) return nullptr;
    return AddFish(*kind, *p, x, y, speed);
}

const LiveFish* GameRoom::AddFish(const FishKind& kind, const model::FishPath& path, float x, float y, float speed) {
    LiveFish f;
    f.id = std::to_string(nextFish_++);
    f.kind = &kind;
    f.path = &path;
    f.init = PositionText(x, y);
    f.speed = speed;
    // Tick spawns after the field step has run, so a new fish makes its first move in the
    // following tick, `born` + 1.
    f.born = static_cast<std::int64_t>(ticks_);
    // The position is rounded by its text first: an x of 1.23456 is sent as "1.235", and the
    // motion starts from 1.235 too.
    float px = 0, py = 0;
    model::SplitPosition(f.init, px, py);
    model::PlaceFish(f.motion, path, px, py, speed, 0.0f);
    fish_.push_back(std::move(f));
    return &fish_.back();
}

std::string GameRoom::SnapshotJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const LiveFish& f : fish_)
        list.push_back({{"id", f.id},
                        {"type", f.kind->info.Type},
                        {"path", f.path->id},
                        {"frame", f.motion.frameLife},
                        {"init", f.init},
                        {"speedbonus", static_cast<double>(f.motion.bonus)},
                        {"speed", static_cast<double>(f.speed)},
                        {"born", f.born},
                        // Where it is now, so a late joiner need not replay a burst it never saw.
                        {"x", static_cast<double>(f.motion.posX)},
                        {"y", static_cast<double>(f.motion.posY)},
                        {"angle", f.motion.currentAngle},
                        {"nextangle", f.motion.nextAngle},
                        {"director", f.motion.directorIndex}});
    nlohmann::json speeds = nlohmann::json::array();
    // Each pair becomes a two-element array, since its first value is a number and not a key.
    for (const auto& [tick, m] : speed_.changes()) speeds.push_back({tick, static_cast<double>(m)});
    return nlohmann::json{{"fishs", std::move(list)}, {"speeds", std::move(speeds)}}.dump();
}

}  // namespace finshot::server::game

#pragma once
// JSON texts of the catalogue commands into plain records.
//
// Lenient like the client's loaders: rows keep the order of the text, a row whose key was
// already seen is dropped (the first one stays), a missing field reads as its empty value,
// and numbers are read from numbers or numeric strings alike. Every dropped row and every
// fault is reported in `problems`, so the server can check its own data strictly.
#include "model/catalogue/AllFish.h"
#include "model/motion/SpeedSchedule.h"
#include "model/catalogue/BulletInfo.h"
#include "model/catalogue/FishInfo.h"
#include "model/catalogue/FishPath.h"
#include "model/catalogue/MissionInfo.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::model {

template <class Row>
struct Parsed {
    std::vector<Row> rows;              // in text order, duplicates removed
    std::vector<std::string> problems;  // one line per dropped row or fault
    bool ok() const { return problems.empty(); }
};

// A response code's row: every key of the row with its value as text.
struct ResponseCodeRow {
    std::string code;
    std::map<std::string, std::string> fields;  // includes "code" and "message"
};

Parsed<FishInfo> ParseFishCatalogue(std::string_view json);           // array "list"
Parsed<BulletInfo> ParseBulletCatalogue(std::string_view json);       // array "list"
Parsed<FishPath> ParsePathCatalogue(std::string_view json);           // array "paths"
Parsed<ResponseCodeRow> ParseResponseCodes(std::string_view json);    // array "codes"
Parsed<MissionInfo> ParseQuestCatalogue(std::string_view json);       // array "list"
// A room snapshot's "fishs" text: array "fishs"; a fish id seen before is dropped.
Parsed<AllFish> ParseFishSnapshot(std::string_view json);
// The same text's "speeds": [[tick, multiplier], ...], the room's fish speed changes the
// fish in it still need; empty when absent.
SpeedSchedule ParseSnapshotSpeeds(std::string_view json);

// "requiment" into its type and value; regular-expression escapes ("\\_") are undone first.
void SplitRequirement(const std::string& raw, std::string& requiment, std::string& type,
                      std::int32_t& value);

}  // namespace finshot::model

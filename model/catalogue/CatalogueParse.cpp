/*
 * Turns the JSON texts of the catalogues and of the room snapshot into plain records. The row
 * parsers share one path: Walk parses the text, finds the named array and hands each object row to
 * a lambda, which fills the record through a Reader and returns the row's key. Field faults and
 * dropped rows end up in the same problems list, and a row with faults is still kept as long as
 * its key is new and not empty. ParseSnapshotSpeeds stands apart: it reads the snapshot text
 * without Walk and reports nothing.
 */
#include "model/catalogue/CatalogueParse.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

namespace finshot::model {
namespace {

using Json = nlohmann::json;

// The whole text as one number (surrounding blanks and a leading "+" allowed).
bool NumberText(std::string_view s, double& out) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // std::from_chars accepts no leading plus sign, so "+5" would be refused without this.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    // The number must use up the whole text: "12abc" stops at the "a" and is refused, although out
    // then already holds 12.
    return ec == std::errc() && ptr == end;
}

// Collects the faults of one text; `row` names the row being read.
struct Reader {
    // Refers to the list of the result Walk is building, so faults and drops stand there in the
    // order they were found.
    std::vector<std::string>& problems;
    std::string row;

    // With a row set, a line reads like: fish row 3 (carp): "speed" is missing.
    void Fault(const std::string& what) { problems.push_back(row.empty() ? what : row + ": " + what); }

    // A missing or null field gives an empty text without a fault. Numbers and booleans take their
    // JSON spelling, so an id written as 7 and one written as "7" give the same key; an array or
    // object is a fault.
    std::string Text(const Json& obj, const char* key) {
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) return {};
        if (it->is_string()) return it->get<std::string>();
        if (it->is_number_integer()) return it->dump();
        if (it->is_number_float()) return it->dump();
        if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
        Fault(std::string("\"") + key + "\" is not a text");
        return {};
    }

    // Numbers or numeric strings; anything else reads as 0 and is reported.
    bool Number(const Json& obj, const char* key, double& out) {
        out = 0;
        auto it = obj.find(key);
        if (it == obj.end() || it->is_null()) {
            Fault(std::string("\"") + key + "\" is missing");
            return false;
        }
        if (it->is_number()) {
            out = it->get<double>();
            return true;
        }
        if (it->is_string() && NumberText(it->get_ref<const std::string&>(), out)) return true;
        Fault(std::string("\"") + key + "\" is not a number");
        // NumberText may have stored the front of a text such as "12abc" before refusing it, so
        // the 0 has to be put back.
        out = 0;
        return false;
    }

    // The result of Number can be ignored here because it leaves v at 0 whenever it fails.
    float Float(const Json& obj, const char* key) {
        double v = 0;
        Number(obj, key, v);
        return static_cast<float>(v);
    }

    std::int32_t Int(const Json& obj, const char* key) {
        double v = 0;
        if (!Number(obj, key, v)) return 0;
        // The texts "inf" and "nan" pass NumberText, and casting a value that does not fit an
        // int32 is undefined, so both cases must stop before the cast.
        if (!std::isfinite(v) || v > std::numeric_limits<std::int32_t>::max() ||
            v < std::numeric_limits<std::int32_t>::min()) {
            Fault(std::string("\"") + key + "\" is out of range");
            return 0;
        }
        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<std::int32_t>(std::trunc(v));
    }

    // Optional number: absent reads as 0 without a fault.
    std::int32_t OptionalInt(const Json& obj, const char* key) {
        // Only an absent key is quiet; a key that holds null goes on to Int and is reported as
        // missing.
        if (!obj.contains(key)) return 0;
        return Int(obj, key);
    }
};

// Parses the text and walks the array under `arrayKey`, handing each object row with its
// index to `read`, which returns the row's key ("" drops it). Duplicates are dropped.
template <class Row, class ReadRow>
Parsed<Row> Walk(std::string_view json, const char* arrayKey, const char* what, ReadRow read) {
    Parsed<Row> out;
    Json doc;
    try {
        doc = Json::parse(json.begin(), json.end());
    } catch (const Json::exception& e) {  // also a number too large for a double
        out.problems.push_back(std::string(what) + ": not JSON (" + e.what() + ")");
        return out;
    }
    if (!doc.is_object()) {
        out.problems.push_back(std::string(what) + ": the top level is not an object");
        return out;
    }
    auto list = doc.find(arrayKey);
    if (list == doc.end() || !list->is_array()) {
        out.problems.push_back(std::string(what) + ": no array \"" + arrayKey + "\"");
        return out;
    }
    std::set<std::string, std::less<>> seen;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& element = (*list)[i];
        // Rows are counted from 0. The lambdas extend the reader's copy of this name with the key,
        // while the drop messages below use the plain position.
        const std::string where = std::string(what) + " row " + std::to_string(i);
        if (!element.is_object()) {
            out.problems.push_back(where + " dropped: not an object");
            continue;
        }
        Row row;
        Reader reader{out.problems, where};
        // The fields are read before the key is checked, so a row that is then dropped can still
        // leave fault lines of its own.
        std::string key = read(element, row, reader);
        if (key.empty()) {
            out.problems.push_back(where + " dropped: no key");
            continue;
        }
        if (!seen.insert(key).second) {
            out.problems.push_back(where + " dropped: \"" + key + "\" seen before");
            continue;
        }
        out.rows.push_back(std::move(row));
    }
    return out;
}

// Removes a backslash and keeps the character after it, so quest\_5 becomes quest_5 and a doubled
// backslash leaves one. A single backslash at the very end has nothing to escape and stays.
std::string Unescape(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
        out += raw[i];
    }
    return out;
}

}  // namespace

// "carp_10" gives the type "carp" and the value 10. Without a "_" the whole text is the type and
// the value is 0.
void SplitRequirement(const std::string& raw, std::string& requiment, std::string& type,
                      std::int32_t& value) {
    requiment = Unescape(raw);
    const auto cut = requiment.find('_');
    type = requiment.substr(0, cut);
    value = 0;
    if (cut == std::string::npos) return;
    const std::string_view rest = std::string_view(requiment).substr(cut + 1);
    std::int32_t v = 0;
    auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
    // Parsing goes through v so that a half-read number never reaches the caller: "10x" reads 10
    // but leaves value at 0, as does a number too large for 32 bits.
    if (ec == std::errc() && ptr == rest.data() + rest.size()) value = v;
}

Parsed<FishInfo> ParseFishCatalogue(std::string_view json) {
    return Walk<FishInfo>(json, "list", "fish", [](const Json& j, FishInfo& f, Reader& r) {
        f.Type = r.Text(j, "type");
        // The key is read first and added to the row's name, so faults in the fields after it say
        // which fish they belong to.
        r.row += " (" + f.Type + ")";
        f.Speed = r.Float(j, "speed");
        f.Mutiplie = r.Int(j, "mutiplie");
        f.Radius = r.Float(j, "radius");
        f.Name = r.Text(j, "name");
        return f.Type;
    });
}

Parsed<BulletInfo> ParseBulletCatalogue(std::string_view json) {
    return Walk<BulletInfo>(json, "list", "bullet", [](const Json& j, BulletInfo& b, Reader& r) {
        b.Type = r.Text(j, "id");
        r.row += " (" + b.Type + ")";
        b.Cost = r.Int(j, "cost");
        b.Speed = r.Float(j, "speed");
        return b.Type;
    });
}

Parsed<FishPath> ParsePathCatalogue(std::string_view json) {
    return Walk<FishPath>(json, "paths", "path", [](const Json& j, FishPath& p, Reader& r) {
        p.id = r.Text(j, "id");
        r.row += " (" + p.id + ")";
        p.initPosition = r.Text(j, "initPosition");
        SplitPosition(p.initPosition, p.initPosX, p.initPosY);
        p.initAngel = r.Int(j, "initAngel");
        auto frame = j.find("Frame");
        // A path without turn points is not dropped: the fault is noted and the id returned, so
        // the row stays with an empty turns list.
        if (frame == j.end() || !frame->is_array()) {
            r.Fault("no array \"Frame\"");
            return p.id;
        }
        for (std::size_t i = 0; i < frame->size(); ++i) {
            const Json& point = (*frame)[i];
            const std::string key = std::to_string(i);
            if (!point.is_object() || !point.contains(key)) {
                r.Fault("turn point " + key + " has no text under \"" + key + "\"");
                // An empty turn takes the place of the unreadable one, so that turns[i] still
                // belongs to element i of "Frame".
                p.AddTurn({});
                continue;
            }
            std::string text = r.Text(point, key.c_str());
            const auto cut = text.find('_');
            double a = 0, b = 0;
            const std::string_view view = text;
            // This check only reports; the text goes to AddTurn either way. "45_90" passes, "45"
            // and "a_90" are reported.
            if (cut == std::string::npos || !NumberText(view.substr(0, cut), a) || !NumberText(view.substr(cut + 1), b))
                r.Fault("turn point " + key + " is not \"step_heading\": " + text);
            p.AddTurn(text);
        }
        return p.id;
    });
}

Parsed<ResponseCodeRow> ParseResponseCodes(std::string_view json) {
    return Walk<ResponseCodeRow>(json, "codes", "responsecode", [](const Json& j, ResponseCodeRow& c, Reader& r) {
        // Copies whatever keys the row has; a nested array or object is reported and stored as an
        // empty text.
        for (auto it = j.begin(); it != j.end(); ++it) c.fields[it.key()] = r.Text(j, it.key().c_str());
        // Indexing adds an empty "code" when the row has none, and the empty key then makes Walk
        // drop the row.
        c.code = c.fields["code"];
        r.row += " (" + c.code + ")";
        if (!j.contains("message")) r.Fault("no \"message\"");
        return c.code;
    });
}

Parsed<MissionInfo> ParseQuestCatalogue(std::string_view json) {
    return Walk<MissionInfo>(json, "list", "quest", [](const Json& j, MissionInfo& m, Reader& r) {
        m.id = r.Text(j, "id");
        r.row += " (" + m.id + ")";
        m.content = r.Text(j, "content");
        SplitRequirement(r.Text(j, "requiment"), m.requiment, m.reqType, m.reqValue);
        // Tested after unescaping, so an escaped and a plain "_" both pass. Only the separator is
        // checked here: "quest_x" passes and leaves reqValue at 0.
        if (m.requiment.find('_') == std::string::npos) r.Fault("\"requiment\" is not \"type_value\"");
        m.reward = r.Int(j, "reward");
        m.rewardType = r.Text(j, "reward_type");
        m.progress = r.OptionalInt(j, "progress");
        m.target = r.OptionalInt(j, "target");
        m.status = r.OptionalInt(j, "status");
        return m.id;
    });
}

Parsed<AllFish> ParseFishSnapshot(std::string_view json) {
    return Walk<AllFish>(json, "fishs", "fishs", [](const Json& j, AllFish& f, Reader& r) {
        f.id = r.Text(j, "id");
        r.row += " (" + f.id + ")";
        f.type = r.Text(j, "type");
        f.path = r.Text(j, "path");
        f.frame = r.Int(j, "frame");
        f.init = r.Text(j, "init");
        SplitPosition(f.init, f.posX, f.posY);
        f.speedbonus = r.Float(j, "speedbonus");
        f.speed = r.Float(j, "speed");
        // Anything but a whole number leaves born at -1, without a fault.
        if (const auto born = j.find("born"); born != j.end() && born->is_number_integer()) f.born = born->get<std::int64_t>();
        // The presence of "x" alone decides whether now is set; the other four fields are then
        // expected, and a missing one is reported and read as 0.
        if (j.contains("x")) {
            FishNow now;
            now.posX = r.Float(j, "x");
            now.posY = r.Float(j, "y");
            now.currentAngle = r.Int(j, "angle");
            now.nextAngle = r.Int(j, "nextangle");
            now.directorIndex = r.Int(j, "director");
            f.now = now;
        }
        return f.id;
    });
}

SpeedSchedule ParseSnapshotSpeeds(std::string_view json) {
    SpeedSchedule schedule;
    // With exceptions turned off, a broken text gives a discarded value, which is not an object,
    // so the next line returns the empty schedule.
    const Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
    if (!doc.is_object()) return schedule;
    const auto list = doc.find("speeds");
    if (list == doc.end() || !list->is_array()) return schedule;
    // An entry [120, 1.5] sets 1.5 at tick 120. Entries of any other shape are skipped silently,
    // and numeric strings do not count as numbers here.
    for (const Json& change : *list)
        if (change.is_array() && change.size() == 2 && change[0].is_number_integer() && change[1].is_number())
            schedule.Set(change[0].get<std::int64_t>(), change[1].get<float>());
    return schedule;
}

}  // namespace finshot::model

/*
 * Reads a recording line by line into a FairnessRecord and turns the result into a printable
 * report with a pass or fail. ReadRecording sorts lines by their type and collects the unreadable
 * ones as faults instead of stopping, so one bad line does not hide the rest. The record judges
 * strikes as they and their seeds come in. Summary changes nothing in the check, so a caller can
 * first add fetched seeds to the record and then ask for the report.
 */
#include "client/fair/RecordingCheck.h"

#include <cstdio>

namespace finshot::client::fair {

namespace {

// Takes a share, not a percentage: 0.9546 becomes "95.5%".
std::string Percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", share * 100.0);
    return text;
}

}  // namespace

RecordingCheck ReadRecording(std::istream& in) {
    RecordingCheck check;
    std::string text;
    std::size_t number = 0;
    while (std::getline(in, text)) {
        // Blank lines are counted too, so the numbers in the messages agree with what a text
        // editor shows.
        ++number;
        if (text.empty()) continue;
        const auto line = nlohmann::json::parse(text, nullptr, false);
        const std::string where = "line " + std::to_string(number) + ": ";
        // Tested in this order because the type can be looked up only in an object; text that
        // failed to parse is not one.
        if (!line.is_object() || !line.contains("type") || !line["type"].is_string()) {
            // A crash may cut the last line short; anything else unreadable is a fault.
            if (!in.eof() || in.peek() != std::char_traits<char>::eof()) check.faults.push_back(where + "not a JSON object with a type");
            continue;
        }
        // Holds the number of the last line with a type, not a count: with a blank second line, a
        // file of three lines gives 3.
        check.lines = number;
        const std::string type = line["type"].get<std::string>();
        std::string error;
        if (type == "header") {
            // Members the header lacks fall back to an empty text or port 0, so a caller has to
            // expect a check without a server address.
            check.host = line.value("host", std::string());
            check.httpPort = static_cast<std::uint16_t>(line.value("http_port", 0));
            check.user = line.value("user", std::string());
        } else if (type == "commit") {
            if (auto period = PeriodFromLine(line, error)) {
                period->line = number;
                // The returned flag is ignored: a second commitment for the same period changes
                // nothing and is not a fault.
                check.record.Commit(*period);
            } else {
                check.faults.push_back(where + "commit: " + error);
            }
        } else if (type == "reveal") {
            const auto room = line.find("room"), period = line.find("period"), seed = line.find("seed");
            if (room == line.end() || !room->is_string() || period == line.end() || !period->is_number_integer() ||
                seed == line.end() || !seed->is_string())
                check.faults.push_back(where + "reveal: room, period and seed are needed");
            else
                check.record.Reveal(room->get<std::string>(), period->get<std::int64_t>(), seed->get<std::string>(), number);
        } else if (type == "strike") {
            if (auto strike = StrikeFromLine(line, error)) {
                strike->line = number;
                check.record.Add(std::move(*strike));
            } else {
                check.faults.push_back(where + "strike: " + error);
            }
        }
    }
    // Lines of other types pass without a fault, so a recording may hold more than the fairness
    // data.
    return check;
}

// Puts the findings first and the verdict last. A mismatch is listed with its line number, the
// strike's name and the reason Check stored.
std::vector<std::string> Summary(const RecordingCheck& check, bool& passed) {
    std::vector<std::string> out;
    const Totals t = check.record.Sum();
    std::size_t revealed = 0;
    for (const auto& entry : check.record.periods())
        if (!entry.second.seed.empty()) ++revealed;
    out.push_back("periods: " + std::to_string(check.record.periods().size()) + " (" + std::to_string(revealed) + " revealed, " +
                  std::to_string(check.fetched) + " of them fetched from the server)");
    for (const std::string& fault : check.faults) out.push_back("unreadable: " + fault);
    for (const std::string& problem : check.record.problems()) out.push_back("seed: " + problem);
    for (const Strike& s : check.record.strikes())
        if (s.verdict == Verdict::Mismatch)
            out.push_back("mismatch: line " + std::to_string(s.line) + ": " + s.Name() + ": " + s.why);
    if (t.pending > 0)
        out.push_back("unchecked: " + std::to_string(t.pending) + " strikes; their period's seed is neither in the file nor served yet");
    out.push_back("strikes checked: " + std::to_string(t.checked) + " of " + std::to_string(t.strikes) +
                  ", mismatches: " + std::to_string(t.mismatches));
    // Guards the division by the bets below, and leaves the line out when there is no return to
    // show.
    if (t.spent > 0)
        out.push_back("gems spent: " + std::to_string(t.spent) + ", won: " + std::to_string(t.won) + "; return " +
                      Percent(t.observed) + " (95% interval " + Percent(t.low) + " to " + Percent(t.high) + "), expected " +
                      Percent(t.expected / static_cast<double>(t.spent)) + " on these strikes; declared return to player " +
                      Percent(t.declared) + " (" + Percent(t.jackpotShare) + " of it feeds the jackpot)");
    // A pending strike fails the file just as a mismatch does, because nothing has confirmed it. A
    // period without a seed does not by itself, as long as no strike belongs to it. A file without
    // strikes can pass, and the closing line then says so.
    passed = check.faults.empty() && check.record.problems().empty() && t.mismatches == 0 && t.pending == 0;
    out.push_back(passed ? (t.strikes == 0 ? "verified: the file holds no strike to check"
                                           : "verified: every strike follows from its period's revealed seed")
                         : "NOT verified");
    return out;
}

}  // namespace finshot::client::fair

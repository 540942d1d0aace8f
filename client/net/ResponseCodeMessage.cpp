/*
 * Fills the placeholder words of a catalogue message with values from a server object and keeps
 * gem, bet and room for the dispatcher. The row decides which words are replaced, and each
 * replacement works on the result of the one before.
 */
#include "client/net/ResponseCodeMessage.h"

#include "client/core/Global.h"
#include "client/core/Texts.h"

namespace finshot {

std::string ReplaceAll(std::string_view text, std::string_view word, std::string_view with) {
    // An empty word would be found at the same place for ever, so the loop would not end.
    if (word.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, from)) {
        out.append(text.substr(from, at - from));
        out.append(with);
        // Continues behind the word in the source text: "gem+gem" with "5" for "gem" gives "5+5".
        from = at + word.size();
    }
    out.append(text.substr(from));
    return out;
}

ResponseCodeMessage FillResponseCode(const ICatalogueStore::ResponseCodeRow& row, const platform::typed::Object& obj) {
    ResponseCodeMessage m;
    auto message = row.find("message");
    if (message != row.end()) m.content = texts::FromServer(message->second);
    // Only the presence of the column counts; its value is not read.
    auto marks = [&row](const char* field) { return row.count(field) != 0; };
    auto put = [&m](std::string_view word, std::string_view value) { m.content = ReplaceAll(m.content, word, value); };

    if (marks("gold")) put("gold", Global::CoinToString(obj.GetInt("gold")));
    if (marks("gem")) {
        m.gem = obj.GetInt("gem");
        put("gem", Global::CoinToString(m.gem));
    }
    if (marks("bet")) {
        m.bet = obj.GetInt("bet");
        put("bet", Global::CoinToString(m.bet));
    }
    if (marks("displayname")) put("displayname", obj.GetText("displayname"));
    if (marks("room")) {
        m.room = obj.GetText("room");
        put("room", m.room);
    }
    if (marks("price")) put("price", Global::CoinToString(obj.GetInt("price")));
    if (marks("operator")) put("operator", obj.GetUtfString("operator"));
    return m;
}

}  // namespace finshot

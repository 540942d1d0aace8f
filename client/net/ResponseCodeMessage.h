#pragma once
// Turns a response-code row of the catalogue into the text the player sees, with the
// figures the dispatcher acts on afterwards.
#include "client/net/owners/ICatalogueStore.h"
#include "platform/typed/Object.h"

#include <string>
#include <string_view>

namespace finshot {

struct ResponseCodeMessage {
    std::string content;
    int gem = 0;       // 0 unless the row marks "gem"
    int bet = 0;       // 0 unless the row marks "bet"
    std::string room;  // empty unless the row marks "room"
};

// Replaces every placeholder word the row marks with obj's value: "gold", "gem", "bet",
// "displayname", "room", "price", "operator", in that order; amounts in money format.
ResponseCodeMessage FillResponseCode(const ICatalogueStore::ResponseCodeRow& row, const platform::typed::Object& obj);

// Every occurrence of word in text, left to right; replaced text is not searched again.
std::string ReplaceAll(std::string_view text, std::string_view word, std::string_view with);

}  // namespace finshot

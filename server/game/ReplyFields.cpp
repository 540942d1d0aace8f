/*
 * Turns a refusal code into a reply object the caller can extend before sending.
 */
#include "server/game/ReplyFields.h"

#include "server/data/CatalogueSet.h"

namespace finshot::server::game {

platform::typed::Object Refusal(const CatalogueSet& catalogues, const char* code) {
    std::string message;
    // An unknown code, or a row without "message", still gives a full reply, its text left empty.
    if (const auto* row = catalogues.FindResponseCode(code))
        if (auto it = row->fields.find("message"); it != row->fields.end()) message = it->second;
    platform::typed::Object p;
    p.PutInt("message_code", 0).PutText("code", code).PutUtfString("message", message);
    return p;
}

}  // namespace finshot::server::game

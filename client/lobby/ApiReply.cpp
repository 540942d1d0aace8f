/*
 * Posts a lobby request and sorts the reply. A body that does not decipher or parse is only
 * logged, with neither the handler nor a message box run, while a refusal reaches the player
 * through ShowMessage.
 */
#include "client/lobby/ApiReply.h"

#include "client/core/Texts.h"
#include "client/net/Crypto.h"
#include "client/ui/MessageBox.h"
#include "platform/log/Log.h"
#include "platform/typed/JsonError.h"

namespace finshot::lobby {

void ShowMessage(const std::string& text) {
    if (MessageBox::instance)
        MessageBox::instance->Show(text);
    else
        log::Warn("no message box to show: {}", text);
}

void PostApi(const std::string& endpoint, const std::vector<Network::ParameterPair>& pairs, ApiHandler onSuccess) {
    // The first pair's value names the call in log lines; without pairs the endpoint stands in,
    // since front() on an empty vector is undefined.
    const std::string method = pairs.empty() ? endpoint : pairs.front().second;
    // The lambda owns the name and the handler, so neither depends on the caller's arguments when
    // the reply arrives.
    Network::PostToServer(endpoint, pairs)->Then([method, onSuccess = std::move(onSuccess)](const ResponseBody& body) {
        auto plain = Crypto::Decrypt(body.text);
        if (!plain) {
            log::Warn("{}: the reply does not decipher", method);
            return;
        }
        platform::typed::Object reply;
        try {
            reply = platform::typed::Object::FromJson(*plain);
        } catch (const platform::typed::JsonError& e) {
            log::Warn("{}: the reply is not JSON: {}", method, e.what());
            return;
        }
        if (reply.GetInt("message_code") == 1)
            onSuccess(reply);
        else
            ShowMessage(texts::FromServer(reply.GetUtfString("message")));
    });
}

}  // namespace finshot::lobby

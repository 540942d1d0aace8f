#include "platform/gameclient/ConnectionSteps.h"

#include "platform/wire/ErrorCodes.h"

#include <cmath>
#include <numeric>

namespace platform::gameclient::detail {

Handshake ReadHandshake(const wire::Message& m, wire::EncodeOptions current) {
    Handshake h;
    if (m.params.HasKey("ec")) {
        h.refused = true;
        h.errorCode = m.params.GetInt("ec");
        h.error = wire::ErrorText(h.errorCode, m.params.GetUtfStringArray("ep"));
        return h;
    }
    h.token = m.params.GetUtfString("tk");
    const int ct = m.params.GetInt("ct");
    const int ms = m.params.GetInt("ms");
    // A reply without them would otherwise block every later send.
    h.sendOptions = current;
    h.sendOptions.compressionThreshold =
        m.params.HasKey("ct") && ct >= 0 ? static_cast<std::size_t>(ct) : wire::kDefaultCompressionThreshold;
    h.sendOptions.maxMessageSize = m.params.HasKey("ms") && ms > 0 ? static_cast<std::size_t>(ms) : wire::kDefaultMaxMessageSize;
    return h;
}

Inbound EndOf(bool wasConnected, const std::string& reason, const std::string& detail, int errorCode) {
    Inbound item;
    if (wasConnected) {
        item.kind = Inbound::Kind::Lost;
        item.reason = reason;
    } else {
        item.kind = Inbound::Kind::ConnectFailed;
        item.errorCode = errorCode;
    }
    item.detail = detail;
    return item;
}

bool IsPong(const wire::Message& m) { return m.controller == wire::controller::kSystem && m.action == wire::action::kPingPong; }

std::optional<Inbound> ForOwner(wire::Message m, std::optional<wire::DisconnectReason>& kicked) {
    if (m.controller == wire::controller::kSystem && m.action == wire::action::kClientDisconnection) {
        const int dr = m.params.GetInt("dr");
        kicked = static_cast<wire::DisconnectReason>(dr >= 0 && dr <= 4 ? dr : 4);
        return std::nullopt;
    }
    Inbound item;
    item.kind = Inbound::Kind::Message;
    item.message = std::move(m);
    return item;
}

std::optional<Inbound> LagSamples::Answered(Clock::time_point at) {
    if (!sent_) return std::nullopt;
    samples_.push_back(std::chrono::duration<double, std::milli>(at - lastPing_).count());
    while (samples_.size() > keep_) samples_.pop_front();
    Inbound item;
    item.kind = Inbound::Kind::Lag;
    item.lag = static_cast<int>(std::lround(std::accumulate(samples_.begin(), samples_.end(), 0.0) / static_cast<double>(samples_.size())));
    return item;
}

}  // namespace platform::gameclient::detail

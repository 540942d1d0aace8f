/*
 * Turns a win amount into a "+" label and grows the label's object frame by frame up to a size
 * limit. Setting the content picks the limit, writes the text, then starts the growth if the
 * component is active. Disabling restores the rest scale, from which the next growth starts.
 */
#include "client/world/PoinTextController.h"

#include "client/core/Global.h"

#include <charconv>

namespace finshot {

namespace {

// The leading integer of text (false when there is none); `whole` tells whether the text
// is that number and nothing else.
bool ParseInteger(const std::string& text, std::int64_t& out, bool* whole = nullptr) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    if (whole) *whole = ec == std::errc{} && end == last;
    return ec == std::errc{};
}

}  // namespace

// The bounds are strict: with a room value of 100, a win of 500 still gets 0.45, 501 gets 0.7 and
// 2501 gets 1.3.
float PoinTextController::ScaleLimitFor(std::int64_t amount, std::int64_t roomValue) {
    if (amount > 25 * roomValue) return 1.3f;
    if (amount > 10 * roomValue) return 1.0f;
    if (amount > 5 * roomValue) return 0.7f;
    return 0.45f;
}

engine::GameObject* PoinTextController::Scaled() const { return tranform ? tranform.Get() : &gameObject(); }

engine::ui::Text* PoinTextController::Label() const {
    if (txtContent) return txtContent.Get();
    return gameObject().GetComponentInChildren<engine::ui::Text>(true);
}

void PoinTextController::Awake() { Scaled()->transform().SetLocalScale(kRestScale); }

void PoinTextController::OnDisable() { Scaled()->transform().SetLocalScale(kRestScale); }

void PoinTextController::SetTextContent(const std::string& content, const std::string& roomType) {
    std::int64_t room = 0;
    // Set before the other overload runs, which picks the limit from it; unreadable text keeps the
    // former value.
    if (ParseInteger(roomType, room)) int_RoomValue = static_cast<std::int32_t>(room);
    SetTextContent(content);
}

void PoinTextController::SetTextContent(const std::string& content) {
    std::int64_t amount = 0;
    bool whole = false;
    ParseInteger(content, amount, &whole);  // an unreadable amount counts as a small win
    scaleLimit = ScaleLimitFor(amount, int_RoomValue);
    // Text that merely starts with a number, such as "12abc", is sized as 12 but shown unchanged.
    if (auto* label = Label()) label->SetText("+" + (whole ? Global::CoinToString(amount) : content));
    if (isActiveAndEnabled()) StartRoutine(ScaleOut());
}

engine::Routine PoinTextController::ScaleOut() {
    // With limit 0.45 the step is 0.0225, so growth from 0.3 takes seven frames and ends near
    // 0.4575, just past the limit.
    const engine::Vec3 step = engine::Vec3{0.05f, 0.05f, 0} * scaleLimit;
    while (Scaled()->transform().localScale().x < scaleLimit) {
        co_await engine::EndOfFrame();
        auto& t = Scaled()->transform();
        t.SetLocalScale(t.localScale() + step);
    }
}

}  // namespace finshot

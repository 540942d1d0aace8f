#include "client/account/TrimInputFieldOnEndEdit.h"

namespace finshot {
namespace {

bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

void TrimInputFieldOnEndEdit::OnEnable() {
    if (auto* field = BaseComp())
        field->onEndEdit.Add(engine::Event<std::string>::HandlerType::Bind<&TrimInputFieldOnEndEdit::OnEndEdit>(this));
}

void TrimInputFieldOnEndEdit::OnDisable() {
    if (auto* field = BaseComp())
        field->onEndEdit.Remove(engine::Event<std::string>::HandlerType::Bind<&TrimInputFieldOnEndEdit::OnEndEdit>(this));
}

void TrimInputFieldOnEndEdit::OnEndEdit(std::string /*edited*/) {
    // The text as an earlier end-of-edit listener may have left it, so normalisers stack.
    auto* field = BaseComp();
    if (!field) return;
    const std::string text = field->text();
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    field->SetText(text.substr(begin, end - begin));
}

}  // namespace finshot

#pragma once
// Text labels bound to an Observable: the label shows the holder's value at once and
// follows every change of it (OnAfterChange), until it is bound elsewhere or destroyed.
#include "client/core/ExtensionBehaviour.h"
#include "client/core/NumberFormat.h"
#include "client/core/Observable.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace finshot {

template <class T>
class BoundedText : public ExtensionBehaviour<engine::ui::Text> {
public:
    using Holder = std::shared_ptr<Observable<T>>;

    BoundedText() = default;
    // A copy binds to the same holder when it is created.
    BoundedText(const BoundedText& o) : ExtensionBehaviour<engine::ui::Text>(o) {
        if (o._boundedValue) SetBoundedValue(o._boundedValue);
    }
    ~BoundedText() override { Unsubscribe(); }

    const Holder& BoundedValue() const { return _boundedValue; }
    // Binds now: shows the holder's value and follows it (empty: unbinds).
    void BoundedValue(Holder h) {
        if (h == _boundedValue) return;
        Unsubscribe();
        _boundedValue = std::move(h);
        if (_boundedValue) {
            UpdateText(_boundedValue->Value(), _boundedValue->Value());
            _boundedValue->OnAfterChange.Add(Handler());
        }
    }
    // Binds once the label's text component is known (at once when it already is).
    BoundedText& SetBoundedValue(Holder h) {
        ExecuteOnBaseComp([this, h = std::move(h)] { BoundedValue(h); });
        return *this;
    }

    virtual void UpdateText(const T& /*oldValue*/, const T& newValue) {
        if (auto* text = BaseComp()) text->SetText(ToPlainString(newValue));
    }

    void OnDestroy() override { Unsubscribe(); }

protected:
    engine::ui::Text* Label() const { return BaseComp(); }

private:
    typename Observable<T>::ChangeEvent::HandlerType Handler() {
        return Observable<T>::ChangeEvent::HandlerType::template Bind<&BoundedText::UpdateText>(this);
    }
    void Unsubscribe() {
        if (_boundedValue) _boundedValue->OnAfterChange.Remove(Handler());
    }

    Holder _boundedValue;
};

// A bound label that writes its value with a format text ("N0") and a number format,
// followed by a unit when it has one ("10s").
template <class T>
class BoundedTextFormattable : public BoundedText<T> {
public:
    std::string FormatSpecifier;
    NumberFormat FormatProvider = NumberFormat::InvariantInfo();
    std::string Unit;

    void UpdateText(const T& /*oldValue*/, const T& newValue) override {
        if (auto* text = this->Label()) text->SetText(FormatNumber(newValue, FormatSpecifier, FormatProvider) + Unit);
    }
};

}  // namespace finshot

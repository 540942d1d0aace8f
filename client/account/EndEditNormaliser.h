#pragma once
// While enabled: when editing ends, the field's text is replaced by its normal form. The
// text is read as an earlier end-of-edit listener may have left it, so normalisers stack.
#include "client/core/ExtensionBehaviour.h"
#include "engine/ui/InputField.h"

#include <string>

namespace finshot {

class EndEditNormaliser : public ExtensionBehaviour<engine::ui::InputField> {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    virtual std::string Normalise(const std::string& text) const = 0;

private:
    void OnEndEdit(std::string text);
};

}  // namespace finshot

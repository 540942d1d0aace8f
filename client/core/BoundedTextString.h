/*
 * Binds a label to a string holder, shown without a format.
 */
#pragma once
#include "client/core/BoundedText.h"

namespace finshot {

class BoundedTextString : public BoundedText<std::string> {};

}  // namespace finshot

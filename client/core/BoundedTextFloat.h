/*
 * Fixes the formattable bound label to float values, without adding behaviour.
 */
#pragma once
#include "client/core/BoundedText.h"

namespace finshot {

class BoundedTextFloat : public BoundedTextFormattable<float> {};

}  // namespace finshot

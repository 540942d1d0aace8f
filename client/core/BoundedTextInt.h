/*
 * Fixes the formattable bound label to int values, without adding behaviour.
 */
#pragma once
#include "client/core/BoundedText.h"

namespace finshot {

class BoundedTextInt : public BoundedTextFormattable<int> {};

}  // namespace finshot

#pragma once
// `finshot load`: many light protocol clients against a running server; prints a JSON summary.
#include "app/load/LoadRun.h"

namespace finshot::app {

int Load(const load::LoadOptions& options);

}  // namespace finshot::app

#pragma once
#include "server/api/ApiOptions.h"

namespace finshot::server {

class Storage;
class CatalogueSet;
class SignInLimits;

// What the method handlers work with; all of it outlives the server.
struct MethodContext {
    Storage& storage;
    const CatalogueSet& catalogues;
    const ApiOptions& options;
    SignInLimits& limits;
};

}  // namespace finshot::server

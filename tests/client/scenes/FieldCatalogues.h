#pragma once
// The shipped fish, bullet and path tables a shooting field needs, loaded into the store as
// the lobby would have loaded them.
#include "tests/support/SourceTree.h"

#include "client/world/SaveLoadData.h"

namespace finshot::test {

inline void LoadFieldCatalogues(SaveLoadData& store) {
    store.Fish(ServerDataText("fish.json"));
    store.Bullet(ServerDataText("bullets.json"));
    store.Path(ServerDataText("paths.json"));
}

}  // namespace finshot::test

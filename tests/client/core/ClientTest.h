/*
 * Isolates client tests from one another by resetting shared state on both sides of the test body:
 * the constructor clears what earlier code left behind, and the destructor clears what this test
 * changed. Tests drive the engine themselves by stepping the app member.
 */
#pragma once
// A fresh app, process-wide client state back at its initial values, and stored settings in
// a file of this test's own.
#include "client/core/AppInfo.h"
#include "client/core/Config.h"
#include "client/core/Game.h"
#include "client/core/Network.h"
#include "client/core/PlatformHooks.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/settings/StoredSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace finshot::test {

inline void RestoreClientState() {
    Session::RestoreInitialValues();
    UserManager::RestoreInitialValues();
    AppInfo::RestoreInitialValues();
    Network::RestoreInitialValues();
    Game::RestoreInitialValues();
    PlatformHooks::RestoreDefaults();
    Config::Homepage.clear();
    texts::Use(texts::kDefault);
}

class ClientTest : public ::testing::Test {
protected:
    ClientTest() {
        RestoreClientState();
        // The process id keeps parallel runs apart, and the test name keeps tests within one
        // process apart.
        settingsFile = std::filesystem::temp_directory_path() /
                       ("finshot-client-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // A file left by an aborted run with the same id must be gone before the settings are
        // pointed at it.
        std::filesystem::remove(settingsFile);
        engine::StoredSettings::UseFile(settingsFile);
    }
    ~ClientTest() override {
        std::filesystem::remove(settingsFile);
        RestoreClientState();
    }

    // As a member, the app is built before the constructor body and destroyed after the destructor
    // body, so both resets run while it exists.
    engine::App app;
    std::filesystem::path settingsFile;
};

}  // namespace finshot::test

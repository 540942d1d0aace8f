/*
 * Builds the object that runs a script: it turns interstitial fill off, creates an object kept
 * across scene loads, and gives it an observer and a runner that reports to that observer.
 */
#include "client/bot/ScriptDriver.h"

#include "client/bot/BotObserver.h"
#include "client/bot/BotRunner.h"
#include "client/lobby/PlatformServices.h"
#include "engine/object/GameObject.h"
#include "platform/ads/LocalAdService.h"

#include <iostream>
#include <memory>

namespace finshot::bot {

BotRunner* AttachScriptDriver(BotScript script, LayoutProbe* layout) {
    platform::ads::LocalAdOptions ads;
    ads.interstitialFill = false;
    PlatformServices::SetAds(std::make_unique<platform::ads::LocalAdService>(ads));
    engine::GameObject* driver = engine::GameObject::Create("Bot");
    engine::DontDestroyOnLoad(driver);
    auto* observer = driver->AddComponent<BotObserver>();
    // std::endl flushes each line, so a program reading the output sees an event at once.
    observer->sink = [](const std::string& line) { std::cout << line << std::endl; };
    auto* runner = driver->AddComponent<BotRunner>();
    runner->script = std::move(script);
    runner->observer = observer;
    runner->layout = layout;
    return runner;
}

}  // namespace finshot::bot

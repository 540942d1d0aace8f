#pragma once
// The VIP panel's watchers, each following one server message or one session value. Each
// listens only while enabled; the two bound texts follow their value from creation on.
#include "client/core/BoundedTextInt.h"
#include "client/core/ExtensionBehaviour.h"
#include "client/core/Observable.h"
#include "client/lobby/VIP.h"
#include "client/net/CommandListener.h"
#include "engine/routine/Routine.h"

namespace finshot {

// "res_vip_info": the level table replaces Session::VIPLevels, ordered by level.
class UpdateVIPLevels : public CommandListener {
public:
    UpdateVIPLevels() : CommandListener("res_vip_info") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

// "update_vip": Session::CurrentVIPGem = "vipExp".
class UpdateCurrentVIPGem : public CommandListener {
public:
    UpdateCurrentVIPGem() : CommandListener("update_vip") {}

protected:
    void OnCommand(const platform::typed::Object& params) override;
};

// A watcher of one session holder: subscribes to its after-change when enabled (to the holder
// the session has then), draws the value it has at that moment, and lets go when disabled.
template <class T>
class VIPValueWatcher : public ExtensionBehaviour<VIP> {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override { OnDisable(); }

protected:
    virtual ObservablePtr<T> Holder() const = 0;
    virtual void Changed(const T& oldValue, const T& newValue) = 0;
    // Waits, one fixed tick at a time, until the level table has a row.
    static engine::Routine AfterTable(std::function<void()> action);

private:
    ObservablePtr<T> holder_;
    typename Observable<T>::ChangeEvent::HandlerType handler_;
};

// The level the VIP gems reach, once the table is known.
class ChangeCurrentVIPLevelAccordingToVIPGem : public VIPValueWatcher<int> {
protected:
    ObservablePtr<int> Holder() const override;
    void Changed(const int& oldValue, const int& newValue) override;
};

// The current and the next level's badges.
class UpdateCurrentAndNextVIPLevelImages : public VIPValueWatcher<int> {
protected:
    ObservablePtr<int> Holder() const override;
    void Changed(const int& oldValue, const int& newValue) override;
};

// The bar toward the next level; with Incrementing false it empties as the player progresses.
class UpdateVIPProgressBar : public VIPValueWatcher<int> {
public:
    bool Incrementing = true;

protected:
    ObservablePtr<int> Holder() const override;
    void Changed(const int& oldValue, const int& newValue) override;
};

// Template with {0} = gems still missing (grouped, no decimals); empty at the top level.
class UpdateGemUntilNextLevelText : public VIPValueWatcher<int> {
public:
    std::string Template;

protected:
    ObservablePtr<int> Holder() const override;
    void Changed(const int& oldValue, const int& newValue) override;
};

// The current VIP level as text.
class VIPLevelText : public BoundedTextInt {
public:
    void Awake() override;
};

// The gem balance as grouped text.
class GemText : public BoundedTextInt {
public:
    void Awake() override;
};

}  // namespace finshot

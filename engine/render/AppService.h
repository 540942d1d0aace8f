#pragma once
// One service object per App (the input system, the renderer), made on first use. The app's
// phase event owns it through the handler it registers, so it goes away with the app and a
// later app at the same address gets a fresh one.
#include "engine/app/App.h"

#include <memory>
#include <unordered_map>

namespace engine::detail {

template <class T>
class AppService {
public:
    static T& Of(App& app) {
        auto& slot = Slots()[&app];
        if (auto live = slot.lock()) return *live;
        auto made = std::make_shared<T>(app);
        slot = made;
        T::Attach(app, made);
        return *made;
    }
    static T* Find(App& app) {
        auto it = Slots().find(&app);
        if (it == Slots().end()) return nullptr;
        return it->second.lock().get();
    }

private:
    static std::unordered_map<const App*, std::weak_ptr<T>>& Slots() {
        static std::unordered_map<const App*, std::weak_ptr<T>> slots;
        return slots;
    }
};

}  // namespace engine::detail

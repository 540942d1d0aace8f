/*
 * Reads the version-check reply and handles the buttons of the two message boxes that can follow
 * it.
 */
#include "client/core/Version.h"

#include "client/core/Global.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"

namespace finshot {

// The versionFish to versionSms members are not read from the reply and keep their 0.
Version::Version(const platform::typed::Object& obj)
    : function(obj.GetUtfString("function")),
      exchangerate(obj.GetUtfString("exchangerate")),
      reason(obj.GetUtfString("reason")),
      versionCode(obj.GetInt("versioncode")),
      state(obj.GetInt("state")),
      gem_reward(obj.GetInt("gem_reward")),
      enableReward(obj.GetInt("enableReward")) {}

// Any button other than OK leaves the game running with nothing opened.
void Version::CheckVerMessBoxCallBack(MessageBoxCallBack button) {
    if (button == MessageBoxCallBack::OK) Global::OpenStore();
}

void Version::BaoTriServer(MessageBoxCallBack button) {
    if (button == MessageBoxCallBack::OK) engine::App::Current().Quit();
}

}  // namespace finshot

#pragma once
// One-shot sound effects on request; several may overlap. One per run, kept across scene
// loads; a later copy removes itself when created. How loud they are is the mixer's sound
// level (Immortal), not this component's business.
//
// A clip field the scene leaves empty is looked up in the resources at clipFolder + the
// field's name ("Sounds/buttonClick"); gun sounds at clipFolder + "shootSounds/1", "/2" ...
// A clip that is nowhere to be found plays nothing.
#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

#include <string>
#include <vector>

namespace engine::audio {
class AudioSource;
}

namespace finshot {

class SoundManager : public engine::Component {
public:
    static inline SoundManager* Instance = nullptr;

    engine::Ref<engine::audio::AudioSource> source;  // the player on this object
    std::vector<engine::audio::AudioClipPtr> shootSounds;  // one per gun, gun 1 first
    engine::audio::AudioClipPtr buttonClick, caTo, yay, waveSound, chicken, win, lose, moBat;
    engine::audio::AudioClipPtr missionComplete, goldChestFull, winChest, kaching, slotspin, slotstop, btnslotspin,
        slotwinnorlam, slotjackpot, thang, thua, xocDia, chipMove, clock, sapBatDau, caMap;
    std::string clipFolder = "Sounds/";

    void Awake() override;
    void OnDestroy() override;

    void ButtonSound() { Play(buttonClick, "buttonClick"); }
    // gunIndex counts from 1.
    void ShootSound(int gunIndex);
    void AN_Ca_To() { Play(caTo, "caTo"); }
    void YaySound() { Play(yay, "yay"); }
    void WaveSound() { Play(waveSound, "waveSound"); }
    void ChickenDock() { Play(chicken, "chicken"); }
    void ARENA_WIN() { Play(win, "win"); }
    void ARENA_LOSE() { Play(lose, "lose"); }
    void MoBat() { Play(moBat, "moBat"); }
    void MissionComplete() { Play(missionComplete, "missionComplete"); }
    void GoldChestFull() { Play(goldChestFull, "goldChestFull"); }
    void WinChest() { Play(winChest, "winChest"); }
    void Kaching() { Play(kaching, "kaching"); }
    void SpinSound() { Play(slotspin, "slotspin"); }
    void SpinStopSound() { Play(slotstop, "slotstop"); }
    void ClickSpinSound() { Play(btnslotspin, "btnslotspin"); }
    void SlotWinNormalSound() { Play(slotwinnorlam, "slotwinnorlam"); }
    void SlotWinJackpotSound() { Play(slotjackpot, "slotjackpot"); }
    void Thang() { Play(thang, "thang"); }
    void Thua() { Play(thua, "thua"); }
    void XocDia() { Play(xocDia, "xocDia"); }
    void ChipMove() { Play(chipMove, "chipMove"); }
    void Clock() { Play(clock, "clock"); }
    void SapBatDau() { Play(sapBatDau, "sapBatDau"); }
    void CaMapKeu() { Play(caMap, "caMap"); }

private:
    // Plays clip once on top of whatever plays, first looking it up under name if empty.
    void Play(engine::audio::AudioClipPtr& clip, const char* name);
};

}  // namespace finshot

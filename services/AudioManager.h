#pragma once
// The game's music and sound effects, asked for by SFX and BGM value. Two
// sources on the manager's object: looping music, and layered one-shots.

#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"

enum class SFX : int {
  ACCEPT = 0,
  BUY = 1,
  COIN = 2,
  DECLINE = 3,
  WIN = 4,
  LOSE = 5,
  READY = 6,
  GO = 7,
  FINISH_HOLE = 8,
  FINISH_CHEER = 9,
  SPLASH = 10,
  HIT = 11,
};

enum class BGM : int { BGM = 0 };

class AudioManager : public Singleton<AudioManager> {
 public:
  engine::Routine Preload();
  void PlayBGM(BGM bgm);
  void PlaySFX(SFX sfx);
  /// true mutes the effects (the music plays on) and saves the inverse as the sound setting.
  void MuteSound(bool sound);
  /// true mutes the music and saves the inverse as the music setting.
  void MuteBGM(bool sound);
  /// Start-up: the stored settings reach the sources without being saved again.
  void ApplySound(bool on);
  void ApplyMusic(bool on);
  static std::string SBSFX(int tag);

  /// For tests and the HUD of a future debug overlay: the loaded clip of a slot, or nullptr.
  std::shared_ptr<const engine::AudioClip> Clip(SFX sfx) const;
  std::shared_ptr<const engine::AudioClip> Clip(BGM bgm) const;
  engine::AudioSource* EffectSource() const { return audioSourceSFX.Get(); }
  engine::AudioSource* MusicSource() const { return audioSourceBGM.Get(); }

 private:
  std::vector<std::shared_ptr<const engine::AudioClip>> SFXClip;
  std::vector<std::shared_ptr<const engine::AudioClip>> BGMClip;
  engine::Ref<engine::AudioSource> audioSourceBGM;
  engine::Ref<engine::AudioSource> audioSourceSFX;
};

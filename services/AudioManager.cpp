/*
 * Preload builds the two sources and the clip tables, and the other methods look sounds up in them
 * by enum value. The value is cast to size_t, so a negative one becomes huge and fails the same
 * range test as one that is too high. Until Preload has run the tables are empty, and requests are
 * dropped quietly.
 */
#include "services/AudioManager.h"

#include "core/Const.h"
#include "core/GameManager.h"
#include "services/PreLoader.h"

// The order of kNames must follow the SFX values, since the value is the index: FINISH_HOLE is 8
// and loads "Finish_Landing". A tag outside 0 to 11 has no name.
std::string AudioManager::SBSFX(int tag) {
  static const char* const kNames[] = {"Accept", "Buy",   "Coin",           "Decline",      "Win",         "Lose",
                                       "Ready",  "Go",    "Finish_Landing", "Finish_Cheer", "WaterSplash", "Hit"};
  return tag >= 0 && tag < static_cast<int>(std::size(kNames)) ? kNames[tag] : "";
}

engine::Routine AudioManager::Preload() {
  audioSourceSFX = GetObject().AddComponent<engine::AudioSource>();
  audioSourceBGM = GetObject().AddComponent<engine::AudioSource>();
  audioSourceSFX->playOnAwake = false;
  audioSourceBGM->playOnAwake = false;
  // Every slot exists as null before loading starts, so callbacks can write by index and a sound
  // requested too early is skipped.
  SFXClip.assign(Const::TOTAL_SFX, nullptr);
  BGMClip.assign(Const::TOTAL_BGM, nullptr);
  co_await engine::NextPhysicsStep{};

  // Each load is a named routine: temporaries inside a co_await expression are
  // not safe with every compiler we build on.
  for (int i = 0; i < Const::TOTAL_SFX && !SBSFX(i).empty(); ++i) {
    // Clips load one after another. `i` is captured by value, tying each callback to its own slot,
    // and a failed load leaves that slot null.
    engine::Routine load =
        PreLoader::LoadAudio(Const::SFX_PATH + SBSFX(i), [this, i](auto clip) { SFXClip[static_cast<size_t>(i)] = clip; });
    co_await load;
  }
  // Writes slot 0 directly, so TOTAL_BGM must be at least 1.
  engine::Routine music = PreLoader::LoadAudio(Const::SFX_PATH + "WaterStream", [this](auto clip) { BGMClip[0] = clip; });
  co_await music;
}

void AudioManager::PlayBGM(BGM bgm) {
  const auto slot = static_cast<size_t>(bgm);
  if (!audioSourceBGM || slot >= BGMClip.size()) return;
  audioSourceBGM->loop = true;
  audioSourceBGM->clip = BGMClip[slot];
  audioSourceBGM->Play();
}

void AudioManager::PlaySFX(SFX sfx) {
  const auto slot = static_cast<size_t>(sfx);
  if (!audioSourceSFX || slot >= SFXClip.size() || !SFXClip[slot]) return;
  audioSourceSFX->PlayOneShot(SFXClip[slot]);
}

void AudioManager::MuteSound(bool sound) {
  if (audioSourceSFX) audioSourceSFX->SetMute(sound);
  // Without a GameManager the source is still muted; only the saving is skipped.
  if (auto* gm = GameManager::Instance()) gm->SetSound(!sound);
}

void AudioManager::MuteBGM(bool sound) {
  if (audioSourceBGM) audioSourceBGM->SetMute(sound);
  if (auto* gm = GameManager::Instance()) gm->SetBGM(!sound);
}

void AudioManager::ApplySound(bool on) {
  if (audioSourceSFX) audioSourceSFX->SetMute(!on);
}

void AudioManager::ApplyMusic(bool on) {
  if (audioSourceBGM) audioSourceBGM->SetMute(!on);
}

std::shared_ptr<const engine::AudioClip> AudioManager::Clip(SFX sfx) const {
  const auto slot = static_cast<size_t>(sfx);
  return slot < SFXClip.size() ? SFXClip[slot] : nullptr;
}

std::shared_ptr<const engine::AudioClip> AudioManager::Clip(BGM bgm) const {
  const auto slot = static_cast<size_t>(bgm);
  return slot < BGMClip.size() ? BGMClip[slot] : nullptr;
}

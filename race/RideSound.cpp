/*
 * Drives the ride's loops and one-shots and the music crossfade. Preload adds four sources, then
 * loads the clips; LateUpdate does nothing until all four sources exist, then copies the mute
 * switches and calls Ride and Music. Ride turns the player's speed and flight into volume and
 * pitch, with Follow smoothing the loops' levels. PadListener, added to the player's object,
 * reports boost landings through its boosted flag, which Ride clears.
 */
#include "race/RideSound.h"

#include <algorithm>

#include "core/Const.h"
#include "core/GameManager.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "race/LevelController.h"
#include "race/PlayerMovement.h"
#include "race/RaceEvents.h"
#include "services/AudioManager.h"
#include "services/PreLoader.h"

namespace {
// Seconds to follow a change: the water answers the speed at once, the music crossfades.
constexpr float kRideFollow = 0.12f, kPitchFollow = 0.2f, kMusicFade = 0.8f;

// Gameplay is enough by itself; otherwise the screens are asked, and an unset callback means no.
bool RacePhase(const GameManager* gm) {
  if (gm && gm->IsGameplay()) return true;
  const RaceEvents& events = RaceEvents::Get();
  return events.raceScreenShown && events.raceScreenShown();
}
}  // namespace

const std::string& RideSound::RaceMusicPath() {
  static const std::string path = Const::BGM_PATH + "Race";
  return path;
}

engine::Routine RideSound::Preload() {
  auto add = [this](bool loop) {
    auto* s = GetObject().AddComponent<engine::AudioSource>();
    s->playOnAwake = false;
    s->loop = loop;
    s->volume = 0;
    return s;
  };
  water_ = add(true);
  wind_ = add(true);
  effects_ = add(false);
  effects_->volume = 1;
  raceMusic_ = add(true);
  raceMusic_->duck = true;
  co_await engine::NextPhysicsStep{};
  const std::pair<std::string, std::shared_ptr<const engine::AudioClip>*> loads[] = {
      {RIDE_PATH + "Water", &waterClip_}, {RIDE_PATH + "Wind", &windClip_}, {RIDE_PATH + "Boost", &boostClip_},
      {RIDE_PATH + "Land", &landClip_},   {RaceMusicPath(), &raceClip_}};
  for (const auto& entry : loads) {
    auto* slot = entry.second;  // named: the browser build's compiler captures no structured binding
    engine::Routine load = PreLoader::LoadAudio(entry.first, [slot](auto clip) { *slot = clip; });
    co_await load;
  }
  water_->clip = waterClip_;
  wind_->clip = windClip_;
  raceMusic_->clip = raceClip_;
}

// Moves the volume a share dt / seconds of the way to the target: 0.03 s of 0.12 s closes a
// quarter of the gap. Snapping within 0.005 lets a fading loop reach exactly 0, which the Stop
// test needs.
void RideSound::Follow(engine::AudioSource& source, float target, float seconds, float dt) {
  const float k = std::clamp(dt / seconds, 0.0f, 1.0f);
  float v = source.volume + (target - source.volume) * k;
  if (std::abs(v - target) < 0.005f) v = target;
  source.SetVolume(v);
  // A loop plays only while it can be heard (a muted one keeps its place, as music does).
  if (v > 0 && !source.IsPlaying()) source.Play();
  if (v == 0 && target == 0 && source.IsPlaying()) source.Stop();
}

void RideSound::LateUpdate() {
  if (!water_ || !wind_ || !effects_ || !raceMusic_) return;
  const float dt = engine::Time::UnscaledDeltaTime();
  // The switches: the ride is an effect, the race music is music.
  if (AudioManager* audio = AudioManager::Instance()) {
    const engine::AudioSource* sfx = audio->EffectSource();
    const bool soundOff = sfx && sfx->mute;
    for (engine::AudioSource* s : {water_.Get(), wind_.Get(), effects_.Get()})
      if (s->mute != soundOff) s->SetMute(soundOff);
    if (engine::AudioSource* music = audio->MusicSource()) {
      music->duck = true;
      if (raceMusic_->mute != music->mute) raceMusic_->SetMute(music->mute);
    }
  }
  GameManager* gm = GameManager::Instance();
  LevelController* level = gm ? gm->levelController.Get() : nullptr;
  Ride(level ? level->player.Get() : nullptr, dt);
  Music(dt);
}

void RideSound::Ride(PlayerMovement* player, float dt) {
  const GameManager* gm = GameManager::Instance();
  // Paused (time stopped) or over: the ride falls quiet.
  const bool riding = player && gm && gm->IsGameplay() && engine::Time::TimeScale() > 0;
  // A new racer needs its own listener, and clearing wasFlying_ keeps the old racer's flight from
  // sounding a landing.
  if (player && player_.Get() != player) {
    player_.Reset(player);
    pads_.Reset(player->GetObject().AddComponent<PadListener>());
    wasFlying_ = false;
  }
  const float range = riding ? player->maxSpeed - player->minSpeed : 0;
  // Speed as a share of its range, 0..1; the range test avoids dividing by zero when not riding or
  // when both limits are equal.
  const float s = range > 0 ? std::clamp((player->speed - player->minSpeed) / range, 0.0f, 1.0f) : 0;
  const bool flying = riding && player->isFly;

  // Half speed gives 0.2 + 0.25 * 0.5 = 0.325 on the slide; in the air the level is a fixed 0.06.
  const float water = !riding ? 0 : flying ? kWaterInAir : kWaterSlow + (kWaterFast - kWaterSlow) * s;
  Follow(*water_, water, kRideFollow, dt);
  const float pitch = kWaterPitchSlow + (kWaterPitchFast - kWaterPitchSlow) * s;
  water_->SetPitch(water_->pitch + (pitch - water_->pitch) * std::clamp(dt / kPitchFollow, 0.0f, 1.0f));
  Follow(*wind_, flying ? kWindSlow + (kWindFast - kWindSlow) * s : 0, kRideFollow, dt);
  wind_->SetPitch(0.9f + 0.3f * s);

  if (riding && wasFlying_ && !player->isFly && landClip_) effects_->PlayOneShot(landClip_);
  // The flag is cleared even when not riding, so an old boost can't whoosh later.
  if (pads_ && pads_->boosted) {
    pads_->boosted = false;
    if (riding && boostClip_) effects_->PlayOneShot(boostClip_);
  }
  wasFlying_ = flying;
}

void RideSound::Music(float dt) {
  // Until the race clip is loaded this stays false and the menu music plays on.
  const bool race = RacePhase(GameManager::Instance()) && raceClip_;
  const float step = std::clamp(dt / kMusicFade, 0.0f, 1.0f);
  // Both levels move by the same step in opposite directions, starting from 1 and 0, so they sum
  // to 1; a full crossfade takes 0.8 s of real time.
  menuLevel_ = std::clamp(menuLevel_ + (race ? -step : step), 0.0f, 1.0f);
  raceLevel_ = std::clamp(raceLevel_ + (race ? step : -step), 0.0f, 1.0f);
  if (AudioManager* audio = AudioManager::Instance())
    if (engine::AudioSource* menu = audio->MusicSource()) menu->SetVolume(kMenuMusic * menuLevel_);
  // The race music starts from its top for every race and stops once faded out.
  if (race && !raceMusic_->IsPlaying()) raceMusic_->Play();
  raceMusic_->SetVolume(kRaceMusic * raceLevel_);
  if (raceLevel_ == 0 && raceMusic_->IsPlaying()) raceMusic_->Stop();
}

// Latches isFly once a frame, so the trigger handler still sees the flight after the racer has
// cleared the flag in that contact.
void RideSound::PadListener::Update() {
  const auto* player = GetComponent<PlayerMovement>();
  flying_ = player && player->isFly;
}

void RideSound::PadListener::OnTriggerEnter(engine::Collider& other) {
  if (flying_ && other.GetObject().tag == "IncreaseSpeed") boosted = true;
}

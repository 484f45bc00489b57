#pragma once
// The sound of the ride, beside the game's effects and music: water under the
// racer whose level and pitch follow its speed, wind while it flies, a whoosh
// on a boost pad, a splash when it lands back on the slide. It also picks the
// music: the menu's loop (the audio manager's) on the menus, the race's own
// from the countdown to the result screen, crossfaded, both ducked under the
// effects. The sound switch mutes the ride with the effects; the music switch
// mutes both loops. Reached as RideSound::Instance(); Preload runs in the boot
// after the audio manager's.

#include <memory>
#include <string>

#include "core/Singleton.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"

class PlayerMovement;

class RideSound : public Singleton<RideSound> {
 public:
  static inline const std::string RIDE_PATH = "Audio/Ride/";
  /// The race music: the music folder's "Race".
  static const std::string& RaceMusicPath();

  // Levels (source volumes, 0..1) and rates: the water runs from a trickle at
  // the slowest speed to a rush at the fastest; the music sits under the effects.
  static constexpr float kWaterSlow = 0.2f, kWaterFast = 0.45f, kWaterInAir = 0.06f;
  static constexpr float kWaterPitchSlow = 0.8f, kWaterPitchFast = 1.25f;
  static constexpr float kWindSlow = 0.25f, kWindFast = 0.5f;
  static constexpr float kMenuMusic = 0.6f, kRaceMusic = 0.5f;

  /// Adds the sources and loads the ride's clips and the race music, one a physics step.
  engine::Routine Preload();
  void LateUpdate() override;

  /// For tests: the ride's sources (nullptr before Preload).
  engine::AudioSource* WaterSource() const { return water_.Get(); }
  engine::AudioSource* WindSource() const { return wind_.Get(); }
  engine::AudioSource* EffectSource() const { return effects_.Get(); }
  engine::AudioSource* RaceMusicSource() const { return raceMusic_.Get(); }

  /// Sits on the player's racer and notes a landing on a boost pad: the racer
  /// itself clears its flying state in the same trigger call.
  class PadListener : public engine::Component {
   public:
    bool boosted = false;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

   private:
    bool flying_ = false;
  };

 private:
  void Ride(PlayerMovement* player, float dt);
  void Music(float dt);
  static void Follow(engine::AudioSource& source, float target, float seconds, float dt);

  std::shared_ptr<const engine::AudioClip> waterClip_, windClip_, boostClip_, landClip_, raceClip_;
  engine::Ref<engine::AudioSource> water_, wind_, effects_, raceMusic_;
  engine::Ref<PlayerMovement> player_;
  engine::Ref<PadListener> pads_;
  bool wasFlying_ = false;
  float menuLevel_ = 1, raceLevel_ = 0;
};

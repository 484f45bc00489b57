/*
 * Keeps the path prefixes and counts as static members, read without an instance; the strings are
 * inline, so the whole program shares one copy of each.
 */
#pragma once
// Resource-path prefixes and totals. Every resource path is one of these
// prefixes followed directly by a name or number.

#include <string>

struct Const {
  static inline const std::string UI_PATH = "Prefabs/UI/";
  static inline const std::string SFX_PATH = "Audio/SFX/";
  static inline const std::string BGM_PATH = "Audio/BGM/";
  static inline const std::string PARTICLE_PATH = "Prefabs/VFX/";
  // Has no closing slash because the stage number completes the file name: stage 7 is
  // Prefabs/Stages/Stage7.
  static inline const std::string STAGE_PATH = "Prefabs/Stages/Stage";
  static inline const std::string ENVIRONMENT_PATH = "Prefabs/Environment/Idle_Game/Environment/";
  static inline const std::string ENVIRONMENT_PATH_OUTSIDE = "Prefabs/Environment/Outside/";
  static inline const std::string ITEM_PATH = "Prefabs/Items/";
  static inline const std::string BASE_PATH = "Prefabs/Bases/";
  static inline const std::string FOOD_VISUAL_PATH = "Visual/";

  static constexpr int TOTAL_SFX = 12;
  static constexpr int TOTAL_BGM = 1;
  // A saved level of 50 still loads its own stage; from 51 on GameManager::LoadLevel draws one at
  // random.
  static constexpr int TOTAL_LEVEL = 50;
  static constexpr int SAMPLE_SIZE = 1024;
  static constexpr int TOTAL_BGCOLOR = 6;
  static constexpr int TOTAL_COLOR = 8;
  static constexpr int MAX_ENVIRONMENT = 30;
};

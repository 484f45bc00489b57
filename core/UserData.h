#pragma once
// The save record: everything kept between runs, stored as one compact JSON
// text under the preferences key "_data". The game manager owns the only
// instance and saves the whole record on every change.

#include <optional>
#include <string>
#include <vector>

class UserData {
 public:
  static inline const std::string KEY = "_data";
  /// Where a stored text that could not be read is kept, so no save overwrites it unseen.
  static inline const std::string UNREADABLE_KEY = "_data.unreadable";

  bool sound = true;
  bool vibrate = true;
  bool BGM = true;
  bool tutorial = true;
  std::optional<std::vector<int>> saveStar;     // absent until set; written as []
  std::optional<std::vector<bool>> skinUnlock;  // absent until set; written as []
  int skinUsed = 0;
  int level = 1;
  int money = 100;
  int bestScore = 0;
  std::string name = "Player";
  int upgradeLeft = 1;
  int upgradeMid = 1;
  int upgradeRight = 1;
  int upgradeHero = 1;

  /// Stores the whole record under "_data" and flushes the store to disk.
  void Save();
  /// The stored record, or a fresh one when nothing is stored. A stored text
  /// that is not a record gives a fresh one too, with one error line, and is
  /// kept under UNREADABLE_KEY.
  static UserData Load();

  /// The compact JSON text, members in declaration order.
  std::string ToJson() const;
  /// Reads `text`; members missing (or of the wrong type) keep their defaults.
  /// False when `text` is not a JSON object at all.
  static bool FromJson(const std::string& text, UserData& out);

  void SaveStar();
  void LoadStar();
  void SaveSkinUnlock();
  void LoadSkinUnlock();
};

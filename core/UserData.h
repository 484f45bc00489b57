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
  /// Stored records that could not be read as they stand are kept under this
  /// key followed by "-1", "-2", ... (one key each), so no save overwrites them unseen.
  static inline const std::string UNREADABLE_KEY = "_data.unreadable";
  /// The sane range of `level` in a stored record; arithmetic on it never overflows.
  static constexpr int MOST_LEVEL = 100000;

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
  /// Members this version does not know (a newer one may have written them),
  /// as compact JSON `"key":value` pairs each led by a comma, written back
  /// after the others as they were read.
  std::string unknownMembers;

  /// Stores the whole record under "_data" and flushes the store to disk; false when it did not reach the disk.
  bool Save();
  /// The stored record, or a fresh one when nothing is stored. A stored value
  /// that is not a record (not JSON, not an object, not a text at all) gives a
  /// fresh one; a member of the wrong type or out of range keeps its default
  /// (a level is brought into 1..MOST_LEVEL). Either way the original is kept
  /// under a key of its own (see UNREADABLE_KEY) with one error line.
  static UserData Load();

  /// The stored record nests no deeper than this: the writer recurses on nesting.
  static constexpr size_t MOST_DEPTH = 64;

  /// The compact JSON text, members in declaration order, then the unknown ones.
  std::string ToJson() const;
  /// Reads `text`; members missing keep their defaults, members of the wrong
  /// type or out of range too, each described in `problems` when given.
  /// A member given twice is logged and the last one is taken. False when
  /// `text` is not a JSON object at all or nests deeper than MOST_DEPTH.
  static bool FromJson(const std::string& text, UserData& out, std::vector<std::string>* problems = nullptr);
  /// Keeps the stored value of "_data" under the next free UNREADABLE_KEY-n
  /// key (or the one that already holds the same text) and returns that key.
  static std::string KeepAside();

  void SaveStar();
  void LoadStar();
  void SaveSkinUnlock();
  void LoadSkinUnlock();
};

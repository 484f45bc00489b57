/*
 * Turns the player's record into one JSON text and back, tolerating damage member by member. Load
 * fetches the stored text, FromJson fills a fresh record from it and notes each bad member, and
 * KeepAside copies a damaged original before a later Save can replace it. Save goes the other way
 * through ToJson, which also writes back members the reader did not recognise. The star and skin
 * methods work apart from that text, on numbered preference keys of their own, and do not flush
 * the store themselves.
 */
#include "core/UserData.h"

#include <algorithm>
#include <limits>

#include "core/PrefsExt.h"
#include "engine/platform/Json.h"
#include "engine/platform/JsonLimits.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"

namespace {

constexpr int kStars = 17;
constexpr int kSkins = 4;
// The names FromJson reads itself. A new member must be added here as well as to ToJson and
// FromJson; otherwise its stored value is also collected as unknown and the next save writes the
// key twice.
constexpr const char* kMembers[] = {"sound",    "vibrate", "BGM",   "tutorial",  "saveStar",    "skinUnlock",
                                    "skinUsed", "level",   "money", "bestScore", "name",        "upgradeLeft",
                                    "upgradeMid", "upgradeRight", "upgradeHero"};

using Problems = std::vector<std::string>;

// Reads one member if present and of the right type; notes each bad member.
template <class T>
void ReadMember(const engine::SortedJson& j, const char* key, T& field, Problems& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  auto bad = [&](const char* expected) {
    problems.push_back(std::string("\"") + key + "\" is not " + expected + ", using its default");
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) field = it->template get<bool>();
    else bad("true or false");
  } else if constexpr (std::is_same_v<T, int>) {
    // The unsigned test must come before the signed ones: 18446744073709551615 converted to long
    // long would turn into -1 and pass both range checks.
    const bool fits = it->is_number_integer() && !(it->is_number_unsigned() && it->template get<unsigned long long>() >
                                                                                  std::numeric_limits<int>::max()) &&
                      it->template get<long long>() >= std::numeric_limits<int>::min() &&
                      it->template get<long long>() <= std::numeric_limits<int>::max();
    if (fits) field = it->template get<int>();
    else bad("a 32-bit whole number");
  } else {
    if (it->is_string()) field = it->template get<std::string>();
    else bad("a text");
  }
}

template <class E>
void ReadList(const engine::SortedJson& j, const char* key, std::optional<std::vector<E>>& field, Problems& problems) {
  auto it = j.find(key);
  if (it == j.end()) return;
  // A null counts as "not set" and is not reported as a problem.
  if (it->is_null()) {
    field.reset();
    return;
  }
  // Values gather in a separate list so that one bad element rejects the whole: [1,"x",3] leaves
  // the field as it was instead of storing [1,3], which would shift later entries to the wrong
  // index.
  std::vector<E> values;
  bool ok = it->is_array();
  if (ok)
    for (const auto& e : *it) {
      if constexpr (std::is_same_v<E, bool>) {
        if (!e.is_boolean()) ok = false;
        else values.push_back(e.get<bool>());
      } else {
        if (!e.is_number_integer() || e.get<long long>() < std::numeric_limits<int>::min() ||
            e.get<long long>() > std::numeric_limits<int>::max())
          ok = false;
        else values.push_back(static_cast<int>(e.get<long long>()));
      }
    }
  if (ok) field = std::move(values);
  else problems.push_back(std::string("\"") + key + "\" is not a list of the right values, using its default");
}

std::string Joined(const Problems& problems) {
  std::string s;
  for (const auto& p : problems) s += (s.empty() ? "" : "; ") + p;
  return s;
}

}  // namespace

std::string UserData::ToJson() const {
  engine::Json j = engine::Json::object();
  j["sound"] = sound;
  j["vibrate"] = vibrate;
  j["BGM"] = BGM;
  j["tutorial"] = tutorial;
  j["saveStar"] = saveStar ? engine::Json(*saveStar) : engine::Json::array();
  j["skinUnlock"] = skinUnlock ? engine::Json(*skinUnlock) : engine::Json::array();
  j["skinUsed"] = skinUsed;
  j["level"] = level;
  j["money"] = money;
  j["bestScore"] = bestScore;
  j["name"] = name;
  j["upgradeLeft"] = upgradeLeft;
  j["upgradeMid"] = upgradeMid;
  j["upgradeRight"] = upgradeRight;
  j["upgradeHero"] = upgradeHero;
  // A name with broken UTF-8 is written with replacement characters instead of failing the save.
  std::string text = j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  // Splices the unknown members in just before the closing brace. Each brings its own leading
  // comma, which is valid because known members always stand before them: {"a":1} with ,"x":5
  // becomes {"a":1,"x":5}.
  text.insert(text.size() - 1, unknownMembers);
  return text;
}

bool UserData::FromJson(const std::string& text, UserData& out, std::vector<std::string>* problems) {
  if (!engine::JsonNestsWithin(text, MOST_DEPTH)) return false;
  std::vector<std::string> duplicates;
  const engine::SortedJson j = engine::ParseNotingDuplicates(text, duplicates);
  if (j.is_discarded() || !j.is_object()) return false;
  for (const auto& key : duplicates)
    engine::Log::Warning("Save record \"" + KEY + "\" holds the key \"" + key + "\" more than once; the last one is kept");
  Problems found;
  UserData d;
  for (const auto& [key, value] : j.items()) {
    if (std::find(std::begin(kMembers), std::end(kMembers), key) != std::end(kMembers)) continue;
    // The key goes through dump too, so quotes or control characters in it are escaped again when
    // the text is rebuilt.
    d.unknownMembers += "," + engine::SortedJson(key).dump(-1, ' ', false, engine::SortedJson::error_handler_t::replace) +
                        ":" + value.dump(-1, ' ', false, engine::SortedJson::error_handler_t::replace);
  }
  ReadMember(j, "sound", d.sound, found);
  ReadMember(j, "vibrate", d.vibrate, found);
  ReadMember(j, "BGM", d.BGM, found);
  ReadMember(j, "tutorial", d.tutorial, found);
  ReadList(j, "saveStar", d.saveStar, found);
  ReadList(j, "skinUnlock", d.skinUnlock, found);
  ReadMember(j, "skinUsed", d.skinUsed, found);
  ReadMember(j, "level", d.level, found);
  ReadMember(j, "money", d.money, found);
  ReadMember(j, "bestScore", d.bestScore, found);
  ReadMember(j, "name", d.name, found);
  ReadMember(j, "upgradeLeft", d.upgradeLeft, found);
  ReadMember(j, "upgradeMid", d.upgradeMid, found);
  ReadMember(j, "upgradeRight", d.upgradeRight, found);
  ReadMember(j, "upgradeHero", d.upgradeHero, found);
  // Levels count from 1; one far past the last level is no real progress and
  // would overflow the level arithmetic.
  if (d.level < 1 || d.level > MOST_LEVEL) {
    // A stored level of 0 becomes 1 and 250000 becomes 100000. The message is built before the
    // field changes, so it still names the stored number.
    const int sane = std::clamp(d.level, 1, MOST_LEVEL);
    found.push_back("\"level\" " + std::to_string(d.level) + " is outside 1.." + std::to_string(MOST_LEVEL) +
                    ", using " + std::to_string(sane));
    d.level = sane;
  }
  // The caller's record is assigned only here, after every member has been read, so a false return
  // leaves it untouched.
  out = std::move(d);
  if (problems) *problems = std::move(found);
  return true;
}

bool UserData::Save() {
  engine::Prefs::SetString(KEY, ToJson());
  return engine::Prefs::Flush();
}

std::string UserData::KeepAside() {
  const std::string marker = "\x01";  // no stored text is this byte alone: tells "absent or not a text" apart
  const std::string text = engine::Prefs::GetString(KEY, marker);
  // Takes the first free number, so earlier copies are never overwritten: with "-1" holding
  // another text and "-2" unused, the copy goes to "-2".
  for (int n = 1;; ++n) {
    const std::string key = UNREADABLE_KEY + "-" + std::to_string(n);
    if (!engine::Prefs::HasKey(key)) {
      engine::Prefs::CopyKey(KEY, key);
      engine::Prefs::Flush();
      return key;
    }
    // Loading the same damaged text again finds its earlier copy and reuses that key, so copies do
    // not pile up with each load. A value that is not a text cannot be compared this way and takes
    // a new key each time.
    if (text != marker && engine::Prefs::GetString(key, marker) == text) return key;  // kept already
  }
}

UserData UserData::Load() {
  if (!engine::Prefs::HasKey(KEY)) return UserData();
  const std::string marker = "\x01";
  const std::string text = engine::Prefs::GetString(KEY, marker);
  if (text.empty()) return UserData();
  UserData d;
  Problems problems;
  std::string what;
  // FromJson runs only on a real text, and it fills the problem list only when it succeeds. From
  // here on, a non-empty description with an empty list therefore means that nothing could be
  // read, and one with entries means that the other members are good.
  if (text == marker) what = "is not a text";
  else if (!FromJson(text, d, &problems)) what = "is not a readable record";
  else if (!problems.empty()) what = "has bad members (" + Joined(problems) + ")";
  if (what.empty()) return d;
  // The copy is made before returning, because the caller's next save replaces the text under the
  // main key.
  const std::string kept = KeepAside();
  engine::Log::Error("Save record \"_data\" " + what + "; " +
                     (problems.empty() ? "starting from defaults" : "read the rest") +
                     ", the original is kept under \"" + kept + "\"");
  return problems.empty() ? UserData() : d;
}

void UserData::SaveStar() {
  // An absent list becomes 17 zeros, giving the keys SaveStar0 to SaveStar16; a list already
  // present keeps its own length, which sets how many keys are written.
  if (!saveStar) saveStar = std::vector<int>(kStars, 0);
  for (size_t i = 0; i < saveStar->size(); ++i) engine::Prefs::SetInt("SaveStar" + std::to_string(i), (*saveStar)[i]);
}

void UserData::LoadStar() {
  if (!saveStar) saveStar = std::vector<int>(kStars, 0);
  // A missing key puts 0 in its slot, replacing what the list held there before.
  for (size_t i = 0; i < saveStar->size(); ++i) (*saveStar)[i] = engine::Prefs::GetInt("SaveStar" + std::to_string(i), 0);
}

void UserData::SaveSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkins, false);
  for (size_t i = 0; i < skinUnlock->size(); ++i) PrefsExt::SetBool("SkinUnlock" + std::to_string(i), (*skinUnlock)[i]);
}

void UserData::LoadSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkins, false);
  // Each slot is unlocked only if its stored int is exactly 1, so a missing key reads as locked.
  for (size_t i = 0; i < skinUnlock->size(); ++i) (*skinUnlock)[i] = PrefsExt::GetBool("SkinUnlock" + std::to_string(i));
}

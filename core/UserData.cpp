#include "core/UserData.h"

#include <limits>

#include "core/PrefsExt.h"
#include "engine/platform/Log.h"
#include "engine/platform/Prefs.h"
#include "engine/resources/Json.h"

namespace {

constexpr int kStars = 17;
constexpr int kSkins = 4;

// Reads one member if present and of the right type; warns once per bad member.
template <class T>
void ReadMember(const engine::Json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  auto bad = [key] {
    engine::Log::Warning(std::string("Save record \"_data\": member \"") + key + "\" has the wrong type; using its default");
  };
  if constexpr (std::is_same_v<T, bool>) {
    if (it->is_boolean()) field = it->template get<bool>();
    else bad();
  } else if constexpr (std::is_same_v<T, int>) {
    if (it->is_number_integer() && it->template get<long long>() >= std::numeric_limits<int>::min() &&
        it->template get<long long>() <= std::numeric_limits<int>::max())
      field = it->template get<int>();
    else bad();
  } else {
    if (it->is_string()) field = it->template get<std::string>();
    else bad();
  }
}

template <class E>
void ReadList(const engine::Json& j, const char* key, std::optional<std::vector<E>>& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (it->is_null()) {
    field.reset();
    return;
  }
  std::vector<E> values;
  bool ok = it->is_array();
  if (ok)
    for (const auto& e : *it) {
      if constexpr (std::is_same_v<E, bool>) {
        if (!e.is_boolean()) ok = false;
        else values.push_back(e.get<bool>());
      } else {
        if (!e.is_number_integer()) ok = false;
        else values.push_back(static_cast<int>(e.get<long long>()));
      }
    }
  if (ok) field = std::move(values);
  else engine::Log::Warning(std::string("Save record \"_data\": member \"") + key + "\" is not a list of the right values; using its default");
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
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

bool UserData::FromJson(const std::string& text, UserData& out) {
  const engine::Json j = engine::Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  UserData d;
  ReadMember(j, "sound", d.sound);
  ReadMember(j, "vibrate", d.vibrate);
  ReadMember(j, "BGM", d.BGM);
  ReadMember(j, "tutorial", d.tutorial);
  ReadList(j, "saveStar", d.saveStar);
  ReadList(j, "skinUnlock", d.skinUnlock);
  ReadMember(j, "skinUsed", d.skinUsed);
  ReadMember(j, "level", d.level);
  ReadMember(j, "money", d.money);
  ReadMember(j, "bestScore", d.bestScore);
  ReadMember(j, "name", d.name);
  ReadMember(j, "upgradeLeft", d.upgradeLeft);
  ReadMember(j, "upgradeMid", d.upgradeMid);
  ReadMember(j, "upgradeRight", d.upgradeRight);
  ReadMember(j, "upgradeHero", d.upgradeHero);
  out = std::move(d);
  return true;
}

void UserData::Save() {
  engine::Prefs::SetString(KEY, ToJson());
  engine::Prefs::Flush();
}

UserData UserData::Load() {
  const std::string text = engine::Prefs::GetString(KEY, "");
  UserData d;
  if (text.empty()) return d;
  if (!FromJson(text, d)) {
    engine::Log::Error("Save record \"_data\" is not a readable record; starting from defaults and keeping the old text under \"" +
                       UNREADABLE_KEY + "\"");
    engine::Prefs::SetString(UNREADABLE_KEY, text);
    engine::Prefs::Flush();
    return UserData();
  }
  return d;
}

void UserData::SaveStar() {
  if (!saveStar) saveStar = std::vector<int>(kStars, 0);
  for (size_t i = 0; i < saveStar->size(); ++i) engine::Prefs::SetInt("SaveStar" + std::to_string(i), (*saveStar)[i]);
}

void UserData::LoadStar() {
  if (!saveStar) saveStar = std::vector<int>(kStars, 0);
  for (size_t i = 0; i < saveStar->size(); ++i) (*saveStar)[i] = engine::Prefs::GetInt("SaveStar" + std::to_string(i), 0);
}

void UserData::SaveSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkins, false);
  for (size_t i = 0; i < skinUnlock->size(); ++i) PrefsExt::SetBool("SkinUnlock" + std::to_string(i), (*skinUnlock)[i]);
}

void UserData::LoadSkinUnlock() {
  if (!skinUnlock) skinUnlock = std::vector<bool>(kSkins, false);
  for (size_t i = 0; i < skinUnlock->size(); ++i) (*skinUnlock)[i] = PrefsExt::GetBool("SkinUnlock" + std::to_string(i));
}

// The preferences file and the save record in it: read the file, take the
// record, save it, read the file again; the second reading must match the first.
#include <fstream>

#include "FuzzEngine.h"
#include "core/UserData.h"
#include "engine/platform/Prefs.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// A record text read and written again reads back as the same text.
void RoundTrip(const std::string& text) {
  UserData d;
  if (!UserData::FromJson(text, d)) return;
  UserData again;
  Check(UserData::FromJson(d.ToJson(), again));
  Check(again.ToJson() == d.ToJson());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedEngine();  // quiet log
  const std::string input = fuzz::Text(data, size);
  RoundTrip(input);

  const std::string dir = fuzz::ScratchDir() + "/store";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/prefs.json", std::ios::binary) << input;
  engine::PrefsStore store(dir);
  engine::PrefsStore* before = &engine::Prefs::Store();
  engine::Prefs::SetStore(&store);
  UserData d = UserData::Load();
  d.Save();
  const std::string saved = store.GetString(UserData::KEY);
  if (store.CanSave()) {
    engine::PrefsStore reread(dir);
    Check(reread.GetString(UserData::KEY) == saved);
    engine::Prefs::SetStore(&reread);
    Check(UserData::Load().ToJson() == d.ToJson());
  }
  engine::Prefs::SetStore(before);
  RoundTrip(saved);
  return 0;
}

#include "ui/UIMenu.h"

#include "core/GameManager.h"
#include "core/UserData.h"
#include "ui/ButtonFeedback.h"
#include "ui/EmptyField.h"
#include "ui/UIManager.h"

namespace {
const char* const kNoLevel = "This level could not be loaded";
const char* const kNoSave = "Progress cannot be saved";
}  // namespace

void UIMenu::Start() { Bind(); }

void UIMenu::Bind() {
  // EnableUI runs before the menu's first frame; the name field must be limited and
  // listened to by then, so binding happens on whichever comes first.
  if (bound_) return;
  bound_ = true;
  anim = GetComponent<engine::Animator>();
  if (!level) ReportEmptyField(*this, "UIMenu", "level", "the level number is not shown");
  if (!inputName) ReportEmptyField(*this, "UIMenu", "inputName", "the name cannot be edited");
  if (!settings) ReportEmptyField(*this, "UIMenu", "settings", "the settings cannot be opened");
  if (!play) ReportEmptyField(*this, "UIMenu", "play", "PLAY starts no race");
  engine::Ref<UIMenu> self(this);
  if (settings) settings->onClick.AddListener([self] { if (self) self->Setting(); });
  if (play) play->onClick.AddListener([self] { if (self) self->Play(); });
  if (inputName) {
    inputName->onValueChanged.AddListener([self](const std::string& name) { if (self) self->ChangeName(name); });
    inputName->onEndEdit.AddListener([self](const std::string& name) { if (self) self->EndName(name); });
    inputName->characterLimit = 8;
  }
}

void UIMenu::EnableUI() {
  Bind();
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (level) level->SetText("LEVEL " + std::to_string(gm->Level()));  // the HUD's word too
  nameBeforeEdit_ = gm->Name().empty() ? UserData().name : gm->Name();
  // Showing the stored name must not store it again (cut to the field's limit).
  if (inputName) inputName->SetTextWithoutNotify(gm->Name());
  ShowNotice();
}

void UIMenu::ShowNotice() {
  GameManager* gm = GameManager::Instance();
  if (!notice || !gm) return;
  notice->SetText(!gm->levelController ? kNoLevel : !gm->ProgressSaved() ? kNoSave : "");
}

void UIMenu::ChangeName(const std::string& name) {
  // Emptied while typing: the save goes back to the name from before the edit,
  // never to the last letter left on the way down.
  const std::string& stored = name.empty() ? nameBeforeEdit_ : name;
  if (GameManager* gm = GameManager::Instance(); gm && !stored.empty() && gm->Name() != stored) gm->SetName(stored);
  ShowNotice();  // the name is saved as it is typed: a failed save shows at once
}

void UIMenu::EndName(const std::string& name) {
  if (name.empty()) {
    if (inputName) inputName->SetTextWithoutNotify(nameBeforeEdit_);
    ChangeName(nameBeforeEdit_);
  } else {
    nameBeforeEdit_ = name;
  }
}

void UIMenu::Play() {
  GameManager* gm = GameManager::Instance();
  if (gm && !gm->levelController) {
    // Nothing to race (the level files are broken, already reported): stay here and say so.
    PressFeedback(SFX::DECLINE);
    if (notice) notice->SetText(kNoLevel);
    return;
  }
  PressFeedback(SFX::ACCEPT);
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::COUNTDOWN, 0);
}

void UIMenu::Setting() {
  PressFeedback(SFX::ACCEPT);
  if (auto* ui = UIManager::Instance()) ui->UIState(UISTATE::SETTINGS, 0);
}

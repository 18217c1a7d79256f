#include "ui/mainwindow/LightingPanel.h"

#include <algorithm>

#include "ui/toolkit/SCheckBox.h"
#include "ui/toolkit/SComboBox.h"
#include "ui/toolkit/SSliderBar.h"
#include "ui/toolkit/STabCtrl.h"

namespace keyloom {
namespace {

// A slider's value as a record byte: its low eight bits.
uint8_t ByteOf(const ui::SSliderBar* slider) { return static_cast<uint8_t>(slider->GetValue()); }

// Sets a slider as the program does (no notification); true when its value changed.
bool SetClamped(ui::SSliderBar* slider, int value) {
  if (slider == nullptr) return false;
  const int before = slider->GetValue();
  slider->SetValue(std::clamp(value, slider->GetMin(), slider->GetMax()));
  return slider->GetValue() != before;
}

bool IsRecord(int index) { return index >= 0 && index < LightingEffectSettings::kEntryCount; }

}  // namespace

LightingPanel::LightingPanel(LightingEffectSettings& effects, SideLightSettings& sideLight, ILightingSender& sender)
    : effects_(effects), sideLight_(sideLight), sender_(sender) {}

int LightingPanel::PageOfEffect(int index) {
  if (index >= 4 && index <= 7) return kDirectionPage;
  if (index == 2 || index == 3 || (index >= 8 && index <= 20)) return kAnimatedPage;
  if (index == 0 || index == 1 || index == 21) return kSteadyPage;
  if (index == 22) return kOptionPage;
  return -1;
}

void LightingPanel::OnSelChange(const ui::EventArgs& event) {
  auto* box = dynamic_cast<ui::SComboBox*>(event.sender);
  if (box == nullptr) return;
  if (event.senderId == kEffectBoxId) {
    const int index = box->GetCurSel();
    effects_.SetCurrent(index);
    LoadEffect(false);
    if (!holdSends_) sender_.SendLightingEffect(index);
  } else if (event.senderId == kSideBoxId) {
    const int mode = box->GetCurSel();
    sideLight_.SetCurrent(mode);
    LoadSide(false);
    if (!holdSends_) sender_.SendSideLightMode(mode);
  }
}

void LightingPanel::OnEffectControlChanged() {
  // A control of a page without a record behind it (effect 22's, or any
  // while the box shows no effect) has nothing to change: it neither stores
  // nor sends.
  if (widgets_.effectBox == nullptr || !IsRecord(widgets_.effectBox->GetCurSel())) return;
  SaveEffect();
  sender_.SendLightingEffect(widgets_.effectBox->GetCurSel());
}

void LightingPanel::OnSideSliderMoved() {
  SaveSide();
  if (widgets_.sideBox != nullptr) sender_.SendSideLightMode(widgets_.sideBox->GetCurSel());
}

int LightingPanel::CheckedIndex(const std::vector<ui::SRadioBox*>& radios) const {
  for (size_t i = 0; i < radios.size(); ++i) {
    if (radios[i] != nullptr && radios[i]->IsChecked()) return static_cast<int>(i);
  }
  return -1;
}

void LightingPanel::SaveEffect() {
  if (widgets_.effectBox == nullptr) return;
  const int index = widgets_.effectBox->GetCurSel();
  // Without a record the controls stand for nothing; storing the box's
  // selection (-1 while it shows no effect) would replace the stored effect
  // with one the next start reads as effect 0.
  if (!IsRecord(index)) return;
  // The entry's save at the end stores the current effect too. Saving it
  // first as well, while it is already current (every step of a drag), only
  // writes the file twice per step, each time waiting for the disk on the UI
  // thread, which holds up the keyboard hook's verdicts.
  if (index != effects_.GetCurrent()) effects_.SetCurrent(index);
  EffectEntry* entry = effects_.GetEntry(index);
  if (entry == nullptr) return;
  const auto& speed = widgets_.speed;
  const auto& brightness = widgets_.brightness;
  switch (PageOfEffect(index)) {
    case kDirectionPage:
      if (brightness[0] != nullptr) entry->brightness = ByteOf(brightness[0]);
      // The page-0 slider shows the stored speed as it is, in both directions.
      if (speed[0] != nullptr) entry->speed = ByteOf(speed[0]);
      // None checked: 255.
      entry->direction = static_cast<uint8_t>(CheckedIndex(widgets_.direction));
      break;
    case kAnimatedPage:
      if (speed[1] != nullptr) entry->speed = ByteOf(speed[1]);
      if (brightness[1] != nullptr) entry->brightness = ByteOf(brightness[1]);
      entry->selection = 0;
      break;
    case kSteadyPage:
      if (brightness[2] != nullptr) entry->brightness = ByteOf(brightness[2]);
      break;
    default:
      break;
  }
  effects_.Save();
}

void LightingPanel::LoadEffect(bool selectInBox) {
  // Effect 22's page has controls but no record to keep their values (the
  // box does not offer it either): shown for a stored 22, they stay disabled.
  if (widgets_.effectTabs != nullptr) {
    if (ui::SWindow* inert = widgets_.effectTabs->GetPage(kOptionPage)) inert->setEnabled(false);
  }
  const int index = effects_.GetCurrent();
  if (selectInBox && widgets_.effectBox != nullptr) widgets_.effectBox->SetCurSel(index);
  const int page = PageOfEffect(index);
  if (page < 0) return;
  if (widgets_.effectTabs != nullptr) widgets_.effectTabs->SetCurSel(page);
  EffectEntry* entry = effects_.GetEntry(index);
  if (entry == nullptr) return;
  switch (page) {
    case kDirectionPage:
      SetClamped(widgets_.speed[0], entry->speed);
      SetClamped(widgets_.brightness[0], entry->brightness);
      // The radios show the stored direction (none for any other value).
      for (size_t i = 0; i < widgets_.direction.size(); ++i) {
        if (widgets_.direction[i] != nullptr) widgets_.direction[i]->SetCheck(entry->direction == i);
      }
      break;
    case kAnimatedPage:
      SetClamped(widgets_.speed[1], entry->speed);
      SetClamped(widgets_.brightness[1], entry->brightness);
      break;
    case kSteadyPage:
      SetClamped(widgets_.brightness[2], entry->brightness);
      entry->selection = 0;
      break;
    default:
      break;
  }
}

void LightingPanel::SaveSide() {
  if (widgets_.sideBox == nullptr) return;
  const int mode = widgets_.sideBox->GetCurSel();
  sideLight_.SetCurrent(mode);
  SideModeEntry* entry = sideLight_.GetEntry(mode);
  if (entry == nullptr || mode < 0 || widgets_.sideSlider == nullptr) return;
  entry->SetLevel(ByteOf(widgets_.sideSlider));
  sideLight_.Save();
}

void LightingPanel::LoadSide(bool selectInBox) {
  const int mode = sideLight_.GetCurrent();
  // The first modes move; the others shine at a level.
  if (widgets_.sideCaption != nullptr) widgets_.sideCaption->SetWindowText(mode <= 2 ? "Speed" : "Brightness");
  if (selectInBox && widgets_.sideBox != nullptr) widgets_.sideBox->SetCurSel(mode);
  const SideModeEntry* entry = sideLight_.GetEntry(mode);
  if (entry == nullptr || mode < 0) return;
  SetClamped(widgets_.sideSlider, entry->Level());
}

void LightingPanel::ApplyEffect(int index, std::optional<int> brightness, std::optional<int> speed,
                                std::optional<int> direction, std::optional<int> option) {
  if (widgets_.effectBox == nullptr) return;
  holdSends_ = true;
  // As the user's choice: when the selection changes, the box's handler
  // stores the effect and shows its page with the stored values. Choosing
  // what the box already shows changes nothing.
  const int before = widgets_.effectBox->GetCurSel();
  widgets_.effectBox->SetCurSel(index);
  bool changed = widgets_.effectBox->GetCurSel() != before;
  const int page = PageOfEffect(index);
  if (page >= 0 && IsRecord(index) && widgets_.effectBox->GetCurSel() == index) {
    const auto at = static_cast<size_t>(page);
    // Each value as the user would set it: a control already showing it
    // raises nothing, so it stores and sends nothing.
    bool moved = false;
    if (brightness) moved |= SetClamped(widgets_.brightness[at], *brightness);
    if (speed) moved |= SetClamped(widgets_.speed[at], *speed);
    std::vector<ui::SRadioBox*>* radios = page == kDirectionPage ? &widgets_.direction
                                          : page == kOptionPage  ? &widgets_.option
                                                                 : nullptr;
    // The radios count from 0; an option counts from 1.
    const std::optional<int> checked = page == kDirectionPage ? direction
                                       : option               ? std::optional<int>(*option - 1)
                                                              : std::nullopt;
    if (radios != nullptr && checked && CheckedIndex(*radios) != *checked) {
      for (size_t i = 0; i < radios->size(); ++i) {
        if ((*radios)[i] != nullptr) (*radios)[i]->SetCheck(static_cast<int>(i) == *checked);
      }
      moved = true;
    }
    if (moved) SaveEffect();
    changed |= moved;
  }
  holdSends_ = false;
  if (changed) sender_.SendLightingEffect(widgets_.effectBox->GetCurSel());
}

void LightingPanel::ApplySide(int mode, std::optional<int> level) {
  if (widgets_.sideBox == nullptr) return;
  holdSends_ = true;
  const int before = widgets_.sideBox->GetCurSel();
  widgets_.sideBox->SetCurSel(mode);
  bool changed = widgets_.sideBox->GetCurSel() != before;
  if (level && SetClamped(widgets_.sideSlider, *level)) {
    SaveSide();
    changed = true;
  }
  holdSends_ = false;
  if (changed) sender_.SendSideLightMode(widgets_.sideBox->GetCurSel());
}

void LightingPanel::ShowStoredAndSend() {
  // The boxes' handlers store and send what they show; here both are sent
  // after, once, whatever the boxes showed before.
  holdSends_ = true;
  LoadEffect(true);
  LoadSide(true);
  holdSends_ = false;
  if (effects_.GetEntry(-1) != nullptr) sender_.SendLightingEffect(effects_.GetCurrent());
  if (sideLight_.GetEntry(-1) != nullptr) sender_.SendSideLightMode(sideLight_.GetCurrent());
}

}  // namespace keyloom

#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "lighting/LightingEffectSettings.h"
#include "lighting/SideLightSettings.h"
#include "ui/mainwindow/ILightingSender.h"
#include "ui/toolkit/EventArgs.h"

namespace keyloom {

namespace ui {
class SComboBox;
class SRadioBox;
class SSliderBar;
class STabCtrl;
class SWindow;
}  // namespace ui

// The lighting panel of the main window: keeps its controls and the two
// lighting models in step, both ways, and sends every change the user makes
// to the keyboard. Each reference may be empty (the layout lacks the
// widget); the steps that use it are then skipped.
class LightingPanel {
 public:
  static constexpr int kEffectBoxId = 65541;
  static constexpr int kSideBoxId = 65558;
  // The effect tab's pages.
  static constexpr int kDirectionPage = 0;  // speed, brightness, direction
  static constexpr int kAnimatedPage = 1;   // speed, brightness
  static constexpr int kSteadyPage = 2;     // brightness
  static constexpr int kOptionPage = 3;     // speed, brightness, option

  struct Widgets {
    ui::SComboBox* effectBox = nullptr;
    ui::STabCtrl* effectTabs = nullptr;
    std::array<ui::SSliderBar*, 4> speed{};       // by page; page 2 has none
    std::array<ui::SSliderBar*, 4> brightness{};  // by page
    std::vector<ui::SRadioBox*> direction;        // left, right (page 0)
    std::vector<ui::SRadioBox*> option;           // first, second (page 3)
    ui::SComboBox* sideBox = nullptr;
    ui::SSliderBar* sideSlider = nullptr;
    ui::SWindow* sideCaption = nullptr;
  };

  LightingPanel(LightingEffectSettings& effects, SideLightSettings& sideLight, ILightingSender& sender);

  Widgets& widgets() { return widgets_; }

  // The tab page that carries effect `index`: 0 for the effects with a
  // direction, 1 for those with speed and brightness, 2 for those with
  // brightness alone, 3 for effect 22; -1 for any other index.
  static int PageOfEffect(int index);

  // Selection change of the effect or the side box (told apart by the
  // sender's identifier; other senders are ignored).
  void OnSelChange(const ui::EventArgs& event);
  // A slider of an effect page moved or a direction or option radio was
  // clicked; ignored while the box shows no effect with a record (0..21).
  void OnEffectControlChanged();
  // The side slider moved.
  void OnSideSliderMoved();

  // Controls to the effect model (and the file).
  void SaveEffect();
  // The effect model to the controls; with `selectInBox` the effect box
  // first selects the current effect, which, when that changes its
  // selection, runs the box's handler: the effect is saved and sent.
  void LoadEffect(bool selectInBox);
  void SaveSide();
  void LoadSide(bool selectInBox);

  // A change asked for from outside the window (the command line), made as
  // a user makes it: effect `index` chosen in the box, then each given value
  // set on its page's control and the page saved. The keyboard is sent the
  // result once, at the end, and only when something changed, as the window
  // sends nothing for a choice that is already made: the box already showing
  // the effect and every given value already shown stores and sends nothing.
  // The values must lie in their controls' ranges (they are clamped to
  // them); a value the page has no control for is ignored. Nothing happens
  // without the effect box.
  void ApplyEffect(int index, std::optional<int> brightness, std::optional<int> speed,
                   std::optional<int> direction, std::optional<int> option);
  // The same for the side light: mode `mode` chosen, then the level set;
  // sent once when either changed.
  void ApplySide(int mode, std::optional<int> level);
  // The models now hold other settings (another profile's): shows them, and
  // sends the effect and then the side light to the keyboard, once each.
  void ShowStoredAndSend();

  const LightingEffectSettings& effects() const { return effects_; }
  const SideLightSettings& sideLight() const { return sideLight_; }

 private:
  int CheckedIndex(const std::vector<ui::SRadioBox*>& radios) const;

  LightingEffectSettings& effects_;
  SideLightSettings& sideLight_;
  ILightingSender& sender_;
  Widgets widgets_;
  // While a change from outside is made, the box handlers leave the sending to it.
  bool holdSends_ = false;
};

}  // namespace keyloom

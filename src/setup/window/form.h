// The controls of the setup window, addressed by their ids. The controls themselves hold the form's
// state: there is no copy of it to keep in step.
#pragma once

#include <windows.h>

#include <string>

#include "setup/install/options.h"
#include "setup/window/gdi.h"

enum ControlId {
  kNoId = 0,
  kSource = 101,
  kBrowseSource = 102,
  kChooseInstaller = 103,
  kDestination = 104,
  kBrowseDestination = 105,
  kMigrateCampaigns = 106,
  kBuild = 107,
  kCancel = 108,
  kLog = 109,
  kProgress = 110,
  kMigratePlans = 111,
  kInstallEagleWatch = 112,
  kEagleWatchFolder = 113,
  kBrowseEagleWatch = 114,
  kEagleWatchStatus = 115,
  kLanguage = 116,
  kMigrateEagleWatchCampaigns = 117,
  kMigrateEagleWatchPlans = 118,
};

class Form {
 public:
  // The client area that the form needs, without the picture.
  static constexpr SIZE kSize = {546, 600};

  // Creates the controls in the window, with room for a picture on their left.
  Form(HWND window, int picture_width);

  HWND Control(ControlId id) const { return GetDlgItem(window_, id); }

  std::string ReadEditText(ControlId id) const;
  void SetText(ControlId id, const std::string& text) const;

  bool IsTicked(ControlId id) const;
  void Tick(ControlId id, bool ticked) const;

  bool IsEnabled(ControlId id) const;
  void Enable(ControlId id, bool enabled) const;

  // Leaves the list as it is when the text is none of LanguageNames.
  void SelectLanguage(const std::string& language) const;

  // Puts in the folders that `options` names, and ticks the migrations that it asks for.
  void Prefill(const SetupOptions& options) const;
  // What the player has chosen. A disabled control chooses nothing.
  SetupOptions Read() const;

 private:
  HWND window_;
  GdiObject<HFONT> message_font_;
  GdiObject<HFONT> heading_font_;
};

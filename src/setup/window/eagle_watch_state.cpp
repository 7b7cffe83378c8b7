/*
 * Brings the Eagle Watch controls and the migration boxes into line with the folders typed in the
 * form. RefreshEagleWatchState looks for the mission pack in the source folder first, and hands
 * over to one of two display routines depending on the result. OfferMigrations runs last, because
 * it reads the install tick that those routines may just have changed. The findings are carried
 * from one refresh to the next, so that a new discovery can be told from a known one.
 */
#include "setup/window/eagle_watch_state.h"

#include "host/files.h"
#include "setup/install/game_files.h"
#include "setup/install/paths.h"

namespace {

// An impossible option loses its tick too, so a greyed box never looks chosen.
void Offer(const Form& form, ControlId box, bool possible) {
  form.Enable(box, possible);
  if (!possible) form.Tick(box, false);
}

// Empty for an empty box; for an installer, which has no saves to look into; and for a name that
// the code page cannot spell, which the install refuses.
std::string DataFolderOf(const std::string& folder) {
  return folder.empty() || !WhyUnspelled(folder).empty() || IsFile(FullPath(folder))
             ? ""
             : FullFolder(folder) + "data\\";
}

void ShowInGameFolder(const Form& form, EagleWatchFindings& findings, bool full) {
  if (full) {
    int32_t languages = 0;
    // The call fills in `languages` while the argument is evaluated, so the count is ready for the
    // next statement. It is stored because later refreshes that are not full still use it to
    // enable the list.
    form.SelectLanguage(EagleWatchLanguage(form.ReadEditText(kSource), &languages));
    findings.several_languages = languages > 1;
  }
  form.SetText(kEagleWatchStatus, "Eagle Watch found in the Rainbow Six folder.");
  form.Enable(kEagleWatchFolder, false);
  form.Enable(kBrowseEagleWatch, false);
  form.Enable(kLanguage, findings.several_languages);
  form.Enable(kInstallEagleWatch, true);
  // Ticks on the change from not found to found. When the player clears the box, the refresh that
  // follows sees the flag already set and leaves the box clear.
  if (!findings.found_in_game_folder) form.Tick(kInstallEagleWatch, true);
  findings.found_in_game_folder = true;
}

void ShowCd(const Form& form, EagleWatchFindings& findings, bool full) {
  const std::string source = form.ReadEditText(kSource);
  if (full && !source.empty()) form.SelectLanguage(GameLanguage(source));
  const bool cd = IsEagleWatchCd(form.ReadEditText(kEagleWatchFolder));
  form.SetText(kEagleWatchStatus,
               cd ? "Eagle Watch CD found." : "Eagle Watch CD, or a copy of it (optional):");
  for (const ControlId id : {kEagleWatchFolder, kBrowseEagleWatch, kLanguage}) {
    form.Enable(id, true);
  }
  // Without a CD this clears the tick, so OfferMigrations can take a ticked box to mean that Eagle
  // Watch was found.
  Offer(form, kInstallEagleWatch, cd);
  if (cd && !findings.cd_found) form.Tick(kInstallEagleWatch, true);
  findings.cd_found = cd;
  findings.found_in_game_folder = false;
}

void OfferMigrations(const Form& form, const std::string& game, const std::string& eagle_watch) {
  Offer(form, kMigrateCampaigns, !game.empty() && HasSaveWithExtension(game, kCampaignExtension));
  Offer(form, kMigratePlans, !game.empty() && HasCustomPlans(game, /*eagle_watch=*/false));

  const bool on = form.IsTicked(kInstallEagleWatch);
  Offer(form, kMigrateEagleWatchCampaigns,
        on && HasSaveWithExtension(eagle_watch, kEagleWatchCampaignExtension));
  Offer(form, kMigrateEagleWatchPlans, on && HasCustomPlans(eagle_watch, /*eagle_watch=*/true));
}

}  // namespace

void RefreshEagleWatchState(const Form& form, EagleWatchFindings& findings, bool full) {
  const std::string source = form.ReadEditText(kSource);
  const bool in_game_folder = !source.empty() && EagleWatchInGameFolder(source);
  (in_game_folder ? ShowInGameFolder : ShowCd)(form, findings, full);
  const std::string eagle_watch = in_game_folder ? source : form.ReadEditText(kEagleWatchFolder);
  OfferMigrations(form, DataFolderOf(source), DataFolderOf(eagle_watch));
}

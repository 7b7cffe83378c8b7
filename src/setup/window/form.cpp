/*
 * Builds the controls of the setup window from a table and translates between them and
 * SetupOptions. The constructor makes the fonts and registers the two special window classes
 * before it walks the table, since the log and the progress bar need theirs to exist. Prefill and
 * Read then go through the same binding tables in opposite directions, one writing options into
 * the controls and the other collecting them. Everything else looks a control up by its id and
 * asks Windows for its current state.
 */
#include "setup/window/form.h"

#include <algorithm>

#include "host/code_page.h"
#include "setup/install/file_lists.h"
#include "setup/window/log_box.h"
#include "setup/window/progress_bar.h"

namespace {

constexpr char kIntroLine[] =
    "Builds Halvorn from your own copy of Tolvane's Rainbow Six (v1.04), and if you have it, its "
    "mission pack Eagle Watch. Your game folders are not changed.";

constexpr char kIntroText[] =
    "Halvorn needs an unprotected v1.04 RainbowSix.exe, such as the one in the GOG version of the "
    "game. It can also install straight from the GOG installer "
    "(setup_tolvanes_rainbow_six_....exe): choose it with Installer....\r\n\r\n"
    "It will not work with the SafeDisc-protected RainbowSix.exe installed by the official v1.04 "
    "patch, or with the v1.00 RainbowSix.exe from the retail CD.\r\n\r\n"
    "Choose your Rainbow Six folder (or the GOG installer) and where to install Halvorn, then "
    "click Build.";

constexpr char kSourceLabel[] =
    "Rainbow Six folder (with RainbowSix.exe), or the GOG installer of Rainbow Six:";

// In the order of LanguageNames.
constexpr const char* kLanguageItems[] = {"English", "French", "German"};

// A negative height asks for a character height without the internal leading: here, 19 pixels.
constexpr LONG kHeadingHeight = -19;

// What controls of one sort have in common. Rows point at these constants, and the constructor
// compares the address, so a copy of kHeading would not get the heading font.
struct Kind {
  const char* window_class;
  DWORD style;
  DWORD extended_style = 0;
  // One that lies below the picture grows with it; all others move out of its way.
  bool below_picture = false;
};

// Serves the plain EDIT box as well, which CreateControl makes with the same style when the rich
// one cannot be had.
constexpr DWORD kLogStyle = WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY;

constexpr Kind kLabel = {"STATIC", SS_LEFT};
constexpr Kind kHeading = {"STATIC", SS_CENTER};
constexpr Kind kFrame = {"BUTTON", BS_GROUPBOX};
constexpr Kind kEdit = {"EDIT", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
constexpr Kind kButton = {"BUTTON", WS_TABSTOP | BS_PUSHBUTTON};
constexpr Kind kDefaultButton = {"BUTTON", WS_TABSTOP | BS_DEFPUSHBUTTON};
constexpr Kind kCheck = {"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX};
// BS_LEFTTEXT puts the box to the right of its text, and BS_RIGHT pushes the text up against it.
constexpr Kind kRightCheck = {"BUTTON", kCheck.style | BS_LEFTTEXT | BS_RIGHT};
// The height of a drop-down list includes its opened part, which is why its row says 120 while the
// edit box beside it says 24.
constexpr Kind kList = {"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST};
constexpr Kind kRichLog = {kRichLogClass, kLogStyle, WS_EX_CLIENTEDGE, true};
constexpr Kind kBar = {kProgressBarClass, 0, 0, true};

// Pixels in the client area, as they would be if there were no picture.
struct Place {
  int x, y, width, height;
};

struct Row {
  ControlId id;
  const Kind* kind;
  Place place;
  const char* text = "";
};

// In the order of creation, which is the order of the Tab key.
// clang-format off
constexpr Row kLayout[] = {
    {kNoId,              &kLabel,      { 32,  10, 498,  34}, kIntroLine},

    {kNoId,              &kFrame,      { 32,  50, 498,  64}},
    {kNoId,              &kLabel,      { 42,  62, 478,  18}, "Install Halvorn in:"},
    {kDestination,       &kEdit,       { 42,  82, 378,  24}},
    {kBrowseDestination, &kButton,     {430,  81,  90,  26}, "Browse..."},

    {kNoId,              &kFrame,      { 32, 122, 498, 120}},
    {kNoId,              &kHeading,    { 42, 132, 478,  28}, "Tolvane's Rainbow Six v1.04"},
    {kNoId,              &kLabel,      { 42, 164, 478,  18}, kSourceLabel},
    {kSource,            &kEdit,       { 42, 184, 278,  24}},
    {kBrowseSource,      &kButton,     {330, 183,  90,  26}, "Browse..."},
    {kChooseInstaller,   &kButton,     {430, 183,  90,  26}, "Installer..."},
    {kMigrateCampaigns,  &kCheck,      { 42, 214, 231,  22}, "Migrate saved campaigns"},
    {kMigratePlans,      &kCheck,      {281, 214, 239,  22}, "Migrate custom plans"},

    {kNoId,              &kFrame,      { 32, 250, 498, 130}},
    {kNoId,              &kHeading,    { 42, 260, 478,  28}, "Mission Pack: Eagle Watch (Optional)"},
    {kEagleWatchStatus,  &kLabel,      { 42, 295, 298,  18}},
    {kInstallEagleWatch, &kRightCheck, {350, 292, 170,  22}, "Install Eagle Watch"},
    {kEagleWatchFolder,  &kEdit,       { 42, 318, 248,  24}},
    {kBrowseEagleWatch,  &kButton,     {300, 317,  90,  26}, "Browse..."},
    {kLanguage,          &kList,       {400, 318, 120, 120}},
    {kMigrateEagleWatchCampaigns, &kCheck, { 42, 348, 231, 22}, "Migrate Eagle Watch campaigns"},
    {kMigrateEagleWatchPlans,     &kCheck, {281, 348, 239, 22}, "Migrate Eagle Watch custom plans"},

    {kLog,      &kRichLog,       { 16, 388, 514, 156}},
    {kProgress, &kBar,           { 16, 564, 300,  16}},
    {kBuild,    &kDefaultButton, {340, 558,  90,  28}, "Build"},
    {kCancel,   &kButton,        {440, 558,  90,  28}, "Cancel"},
};
// clang-format on

template <typename Value>
struct Binding {
  ControlId id;
  // A pointer to a member, so that one table entry serves for both reading and writing the option.
  Value SetupOptions::*option;
};

constexpr Binding<bool> kMigrations[] = {
    {kMigrateCampaigns, &SetupOptions::migrate_campaigns},
    {kMigratePlans, &SetupOptions::migrate_plans},
    {kMigrateEagleWatchCampaigns, &SetupOptions::migrate_eagle_watch_campaigns},
    {kMigrateEagleWatchPlans, &SetupOptions::migrate_eagle_watch_plans},
};

constexpr Binding<std::string> kFolders[] = {
    {kSource, &SetupOptions::source},
    {kDestination, &SetupOptions::destination},
    {kEagleWatchFolder, &SetupOptions::eagle_watch_folder},
};

LOGFONTA MessageFont() {
  // The size must be set before the call, as Windows checks it. The other members start at zero,
  // so a failed call returns an empty description, and Windows then picks a font by its own
  // defaults.
  NONCLIENTMETRICSA metrics{.cbSize = sizeof metrics};
  SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont;
}

// Loading the library is what registers the class. By its bare name it would first be looked for
// beside the setup, among whatever else has been downloaded.
void RegisterRichEdit() {
  char folder[MAX_PATH];
  const UINT length = GetSystemDirectoryA(folder, sizeof folder);
  // Zero means failure, and a length that does not fit means that the buffer was too small. Either
  // way the class stays unregistered and the log falls back to a plain edit box.
  if (length == 0 || length >= sizeof folder) return;
  // With this flag and a full path, the library's own dependencies are looked for beside it rather
  // than beside the setup. It is never freed, as the log needs its class for as long as it lives.
  LoadLibraryExA((std::string(folder) + "\\Msftedit.dll").c_str(), nullptr,
                 LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Shifts a row to make room for the picture. With a picture 200 pixels wide, Build moves from x
// 340 to 540, while the log stays at x 16 and widens from 514 to 714.
HWND CreateControl(HWND window, const Row& row, int picture_width) {
  Place place = row.place;
  (row.kind->below_picture ? place.width : place.x) += picture_width;
  // Wide controls keep what is typed or pasted into them whole, whatever the code page lacks.
  const auto create = [&](const char* window_class) {
    return CreateWindowExW(row.kind->extended_style, ToWide(window_class).c_str(),
                           ToWide(row.text).c_str(), WS_CHILD | WS_VISIBLE | row.kind->style,
                           place.x, place.y, place.width, place.height, window,
                           reinterpret_cast<HMENU>(row.id), GetModuleHandleA(nullptr), nullptr);
  };
  HWND control = create(row.kind->window_class);
  // Just the log has a second choice. For any other row a null handle is returned as it is.
  return control || row.id != kLog ? control : create("EDIT");
}

}  // namespace

// WM_SETFONT does not hand a font over, so both fonts are members and must last as long as the
// controls that draw with them.
Form::Form(HWND window, int picture_width) : window_(window) {
  LOGFONTA font = MessageFont();
  message_font_.reset(CreateFontIndirectA(&font));
  // The heading reuses the message font's description, so it keeps the typeface and changes only
  // size, weight and smoothing.
  font.lfHeight = kHeadingHeight;
  font.lfWeight = FW_SEMIBOLD;
  font.lfQuality = CLEARTYPE_QUALITY;
  heading_font_.reset(CreateFontIndirectA(&font));

  RegisterRichEdit();
  RegisterProgressBar();
  for (const Row& row : kLayout) {
    HFONT its_font = row.kind == &kHeading ? heading_font_.get() : message_font_.get();
    SendMessageA(CreateControl(window, row, picture_width), WM_SETFONT,
                 reinterpret_cast<WPARAM>(its_font), TRUE);
  }

  // SelectLanguage and Read use a position in this list as an index into LanguageNames, so the two
  // orders must agree and the list must not be sorted.
  for (const char* item : kLanguageItems) {
    SendMessageA(Control(kLanguage), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  SendMessageA(Control(kLanguage), CB_SETCURSEL, 0, 0);
  PrepareLog(Control(kLog));
  SetText(kLog, kIntroText);
}

// Read as Windows holds it, since the ANSI call would swap a character that the code page lacks for
// a look-alike, and so one folder's name for another's.
std::string Form::ReadEditText(ControlId id) const {
  // One extra character makes room for the terminating null, which the returned count leaves out.
  // For "C:\Games" the buffer holds 9, the call returns 8, and the resize cuts off the null. An
  // empty box or a failed call gives an empty string.
  std::wstring text(GetWindowTextLengthW(Control(id)) + 1, L'\0');
  text.resize(GetWindowTextW(Control(id), text.data(), text.size()));
  return ToAnsi(text);
}

// On a one-line edit box this raises EN_CHANGE just as typing does, so the setup window refreshes
// itself when the source or Eagle Watch folder is set.
void Form::SetText(ControlId id, const std::string& text) const {
  SetWindowTextA(Control(id), text.c_str());
}

bool Form::IsTicked(ControlId id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }

// Sends no click notification, so a refresh can change ticks without setting off another refresh.
void Form::Tick(ControlId id, bool ticked) const {
  CheckDlgButton(window_, id, ticked ? BST_CHECKED : BST_UNCHECKED);
}

bool Form::IsEnabled(ControlId id) const { return IsWindowEnabled(Control(id)); }

void Form::Enable(ControlId id, bool enabled) const { EnableWindow(Control(id), enabled); }

void Form::SelectLanguage(const std::string& language) const {
  const auto* found = std::ranges::find(LanguageNames, language);
  if (found == LanguageNames.end()) return;
  SendMessageA(Control(kLanguage), CB_SETCURSEL, found - LanguageNames.begin(), 0);
}

// Leaves the Eagle Watch tick and the language alone. The full refresh that SetupWindow runs next
// settles them, and also clears the migrations for which it finds nothing.
void Form::Prefill(const SetupOptions& options) const {
  for (const auto& [id, option] : kFolders) SetText(id, options.*option);
  for (const auto& [id, option] : kMigrations) Tick(id, options.*option);
}

// Does not fill in `default_destination`, which no control holds; the caller adds it.
SetupOptions Form::Read() const {
  const auto is_chosen = [&](ControlId id) { return IsEnabled(id) && IsTicked(id); };
  SetupOptions options{.install_eagle_watch = is_chosen(kInstallEagleWatch)};
  for (const auto& [id, option] : kMigrations) options.*option = is_chosen(id);
  for (const auto& [id, option] : kFolders) {
    // When Eagle Watch lies in the game folder its own box is disabled, so whatever text is left
    // there is not passed on.
    if (IsEnabled(id)) options.*option = ReadEditText(id);
  }
  // With nothing selected the answer is CB_ERR, which is -1. As a size_t that becomes the largest
  // value, so the range check below rejects it too.
  const size_t language = SendMessageA(Control(kLanguage), CB_GETCURSEL, 0, 0);
  if (IsEnabled(kLanguage) && language < LanguageNames.size()) {
    options.language = LanguageNames[language];
  }
  return options;
}

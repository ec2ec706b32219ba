/*
 * Keeps the open project, which is the switch configurations in m_store and the switches in
 * m_switches. It loads the project through Serialize and saves it through OnSaveDocument. Every
 * edit passes the naming and MAC rules and then calls SendHint, so the views get a CIndexPair
 * (kind, index) through UpdateAllViews, and SetModifiedFlag is called. The selection comes from
 * the IPanes object that the view installs with SetPanes. The constructor binds the menu and
 * toolbar commands to the dialog launchers further down. The path of the last project lives in the
 * profile under kSettings/kLastPath, and GetInitialFolder reads it back.
 */
#include "app/fenwardledoc.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <filesystem>

#include "app/recoverswitchdlg.h"
#include "platform/format.h"
#include "platform/gui/pump.h"
#include "platform/gui/qtstring.h"
#include "platform/gui/winapp.h"
#include "platform/message.h"
#include "platform/profile.h"
#include "platform/resstring.h"
#include "platform/text.h"
#include "res/string_ids.h"
#include "shell/commandids.h"
#include "shell/productsupportdlg.h"
#include "shell/startup.h"
#include "switch/projectfile.h"
#include "switch/switchdiscovery.h"
#include "tools/cfgpsheet.h"
#include "tools/copycfgdlg.h"
#include "tools/eeromdebugdlg.h"
#include "tools/findswitchesdlg.h"
#include "tools/firmwareupdatedlg.h"
#include "tools/flashleddlg.h"
#include "tools/indexpair.h"
#include "tools/netmonitordlg.h"
#include "tools/outputfiledlg.h"
#include "tools/switchstatusdlg.h"
#include "tools/testcommdlg.h"
#include "tools/toolcomm.h"
#include "tools/toolsdocument.h"

namespace {
// Both spellings are one section: the profile ignores letter case.
constexpr std::string_view kSettings = "settings";
// Profile key for the last project path. SetPathName, Serialize and the destructor write it, and
// GetInitialFolder reads it.
constexpr std::string_view kLastPath = "last path";

// Parent window for every dialog and box opened here. It is null when there is no application
// object, and the dialogs then get a null parent.
CWnd* MainWindow() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

// How often the wait for the firmware loader looks whether it has ended.
constexpr int kLoaderPollMs = 100;
}  // namespace

// Each command id gets a lambda that captures this, so the handlers only run while the document is
// alive. ID_OUTPUT_TO_FILE gets an update handler that always enables it.
CFenwardleDoc::CFenwardleDoc() : m_store(1) {
  SetDocStrings(LoadResString(IDS_DOC_STRINGS_FENWARDLE));
  // The first call registers the message and stores it in a function-local static. Calling it here
  // fixes the id before any command or monitor asks for it.
  NetmonAddErrorMessage();
  SetCommandHandler(ID_CONFIG_ADD, [this] { OnConfigAdd(); });
  SetCommandHandler(ID_AUTO_FIND_SWITCHES, [this] { OnAutoFindSwitches(); });
  SetCommandHandler(ID_CONFIG_EDIT, [this] { OnConfigEdit(); });
  SetCommandHandler(ID_CONFIG_DELETE, [this] { OnConfigDelete(); });
  SetCommandHandler(ID_EXPLAIN_WARNING, [this] { OnExplainWarning(); });
  SetCommandHandler(ID_UPDATE_RING_FIRMWARE, [this] { OnUpdateRingFirmware(); });
  SetCommandHandler(ID_PRODUCT_SUPPORT, [this] { OnProductSupport(); });
  SetCommandHandler(ID_DEBUG_EEROM, [this] { OnDebugEeprom(); });
  // The loader result is dropped here: a start failure was already shown to the user inside
  // RunFirmwareLoader.
  SetCommandHandler(ID_UPDATE_MANAGED_FIRMWARE, [this] { (void)RunFirmwareLoader(); });
  SetCommandHandler(ID_OUTPUT_TO_FILE, [this] { OnOutputToFile(); });
  SetUpdateHandler(ID_OUTPUT_TO_FILE, [](CCmdUI* ui) { ui->Enable(true); });
  SetCommandHandler(ID_MONITOR_NETWORKS, [this] { OnMonitorNetworks(); });
  SetCommandHandler(ID_TEST_COMM, [] { (void)CTestCommDlg::Run(MainWindow()); });
}

// Writes GetPathName() even when it is empty, so closing an untitled project clears the stored
// path.
CFenwardleDoc::~CFenwardleDoc() {
  // The program ends: an untitled project leaves nothing to open next time.
  fw::AppProfile().WriteProfileString(kSettings, kLastPath, GetPathName());
}

// An empty path leaves the stored last path alone. Only the destructor writes an empty one.
void CFenwardleDoc::SetPathName(const std::string& path, bool addToRecentList) {
  CDocument::SetPathName(path, addToRecentList);
  if (!path.empty()) fw::AppProfile().WriteProfileString(kSettings, kLastPath, path);
}

// Function-local static: the registration runs once, and every later call returns the same id.
UINT CFenwardleDoc::NetmonAddErrorMessage() {
  static const UINT message =
      RegisterWindowMessage("UWM_NETMON_ADD_ERROR-{D9516226-45D7-15c7-89cd-0450BA580AEB}");
  return message;
}

// ---------------------------------------------------------------- the file

void CFenwardleDoc::Serialize(CArchive& ar) {
  // Saving goes through OnSaveDocument, which writes the file in one step.
  if (ar.IsStoring()) return;
  // Collects what the load wants to tell the user. It is shown only after a successful load.
  fw::CProjectNotes notes;
  std::string error;
  // A result of -1 is the only failure handled here. ar.Fail takes the error text, and the
  // selection, notes and hint below are skipped.
  if (fw::LoadProjectFile(ar.GetFilePath(), m_store, m_switches, &notes, &error) == -1) {
    ar.Fail(error);
    return;
  }
  // The old selection index belongs to the replaced project, so it is dropped.
  m_nSelectedConfig = -1;
  notes.Show();
  // kHintEverything with index -1 makes each view reload all of its rows.
  SendHint(kHintEverything, -1);
  // Loading records the file as the last project, the same way SetPathName does.
  fw::AppProfile().WriteProfileString(kSettings, kLastPath, ar.GetFilePath());
}

bool CFenwardleDoc::OnOpenDocument(const std::string& path) {
  // Looked at before the open project is emptied: a file that is no project
  // must cost the user neither that project nor, by a save, the file itself.
  std::string error;
  // A check result other than kProjectOk stops the open before CDocument::OnOpenDocument runs, so
  // DeleteContents is never reached.
  if (fw::CheckProjectFile(path, &error) != kProjectOk) {
    ReportSaveLoadFailure(IDS_DOC_OPEN_FAILED, path, error);
    return false;
  }
  // The file passed the check, so the base class empties the document and reads it through
  // Serialize.
  return CDocument::OnOpenDocument(path);
}

bool CFenwardleDoc::OnSaveDocument(const std::string& path) {
  // A read-only target is refused before any writing, and the project stays modified.
  if (fw::IsReadOnlyFile(path)) {
    AfxMessageBox(IDS_FILE_READ_ONLY, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  fw::CProjectNotes notes;
  std::string error;
  // Any negative result is a failure.
  if (const int result = fw::SaveProjectFile(path, m_store, m_switches, &notes, &error);
      result < 0) {
    // The file is replaced in one step, so the old one is still there; the
    // project stays modified. Only a close that failed after the new file
    // took the name has replaced it.
    if (!notes.unsavedNames.empty())
      notes.Show();
    else
      ReportSaveLoadFailure(
          result == fw::kProjectNotClosed ? IDS_DOC_SAVED_NOT_CLOSED : IDS_DOC_SAVE_FAILED, path,
          error);
    // On failure the modified flag stays set, so closing will still offer to save.
    return false;
  }
  // The modified flag is cleared only after SaveProjectFile returned zero or more.
  SetModifiedFlag(false);
  return true;
}

// Empties both lists and the selection, then tells the views with kHintEverything before the base
// class runs its own clearing.
void CFenwardleDoc::DeleteContents() {
  m_switches.Clear();
  m_store.Clear();
  m_nSelectedConfig = -1;
  SendHint(kHintEverything, -1);
  CDocument::DeleteContents();
}

// With no stored path the dialog starts in ProjectsFolder(). Otherwise it starts in the folder
// that holds the last project file.
std::string CFenwardleDoc::GetInitialFolder() {
  const std::string last = fw::AppProfile().GetProfileString(kSettings, kLastPath);
  return last.empty() ? fw::ProjectsFolder() : fw::FolderOfPath(last);
}

// ---------------------------------------------------------------- helpers

CSwitchConfig* CFenwardleDoc::LiveConfig(int index) {
  // Null both when GetAt has no entry for the index (as with -1) and when the entry is only marked
  // deleted. Callers can therefore pass an unchecked index.
  CSwitchConfig* c = m_store.GetAt(index);
  return c && !c->IsDeleted() ? c : nullptr;
}

// The switch-list counterpart of LiveConfig. It gives null for a missing entry or one marked
// deleted.
CSwitchEntry* CFenwardleDoc::LiveSwitch(int index) {
  CSwitchEntry* e = m_switches.GetAt(index);
  return e && !e->IsDeleted() ? e : nullptr;
}

// The CIndexPair lives on the stack. The views must use it during UpdateAllViews and keep no
// pointer to it.
void CFenwardleDoc::SendHint(int kind, int index) {
  CIndexPair hint(kind, index);
  UpdateAllViews(nullptr, 0, &hint);
}

// On any result other than kProjectOk, *out is left untouched. The check runs in this order:
// blank, then the cut and comma messages, then empty after normalising, then a case-blind
// duplicate that ignores index `skip`.
int CFenwardleDoc::PrepareConfigName(std::string_view name, int skip, std::string* out) {
  bool cut = false, commas = false;
  std::string normal = fw::NormalizeItemName(name, &cut, &commas);
  // A name that is blank once cleaned is refused before any message box, so an empty entry raises
  // no warnings.
  if (fw::CleanItemName(name).empty()) return kProjectRefused;
  if (cut) AfxMessageBox(IDS_CFG_NAME_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
  if (commas)
    AfxMessageBox(fw::FormatText("%s %s", LoadResString(IDS_INVALID_CHARS_FOUND), ","),
                  MB_OK | MB_ICONEXCLAMATION);
  // The name had content but normalising removed all of it, so it is refused after the messages
  // explained why.
  if (normal.empty()) return kProjectRefused;
  // The duplicate test ignores letter case: "Main" is taken when "MAIN" exists, unless that entry
  // is `skip`.
  if (m_store.FindIndexByNameNoCase(normal, skip) >= 0) return kProjectDuplicate;
  *out = std::move(normal);
  return kProjectOk;
}

// Unlike configuration names, this shows no boxes and tells the two empty cases apart. A blank
// input gives kProjectRefused, and a name that normalising empties gives kProjectInvalidChars.
int CFenwardleDoc::PrepareSwitchName(std::string_view name, int skip, std::string* out) const {
  if (fw::Trim(name).empty()) return kProjectRefused;
  std::string normal = fw::NormalizeItemName(name);
  if (normal.empty()) return kProjectInvalidChars;
  if (m_switches.FindIndexByNameNoCase(normal, skip) >= 0) return kProjectDuplicate;
  *out = std::move(normal);
  return kProjectOk;
}

// An empty suffix never counts as in use, so any number of switches without a MAC can sit side by
// side.
bool CFenwardleDoc::MacInUse(std::string_view suffix, int skip) const {
  if (suffix.empty()) return false;
  for (int i = m_switches.First(); i >= 0; i = m_switches.Next(i))
    if (i != skip && fw::EqualsNoCase(m_switches.GetAt(i)->GetMacSuffix(), suffix)) return true;
  return false;
}

// The box reads "<same-MAC text> (<suffix>). <outcome text>".
void CFenwardleDoc::TellMacInUse(std::string_view suffix, unsigned outcome) {
  // The second text ends with its own full stop.
  AfxMessageBox(fw::FormatText("%s (%s). %s", LoadResString(IDS_SWITCH_SAME_MAC_EXISTS),
                               std::string(suffix), LoadResString(outcome)),
                MB_OK | MB_ICONEXCLAMATION);
}

// Compares names exactly, letter case included. DeleteConfig passes an empty `to` so that switches
// naming the deleted configuration lose the reference.
void CFenwardleDoc::RenameConfigReferences(const std::string& from, const std::string& to) {
  for (int i = m_switches.First(); i >= 0; i = m_switches.Next(i)) {
    CSwitchConfig& ref = m_switches.GetAt(i)->GetConfig();
    if (ref.GetName() == from) ref.SetName(to);
  }
}

// ---------------------------------------------------------------- selection

int CFenwardleDoc::GetSelectedConfigIndex() {
  // Without installed panes, the configuration list counts as active.
  const int pane = m_panes ? m_panes->ActivePane() : IPanes::kConfigListPane;
  // The stored selection is returned only while it points at a live configuration. A deleted one
  // reads as -1.
  if (pane == IPanes::kConfigListPane)
    return LiveConfig(m_nSelectedConfig) ? m_nSelectedConfig : -1;
  // In any other pane, the answer is the configuration named by the selected switch, found by
  // name. GetSelectedSwitchIndex gives -1 unless the switch list is active, and then the result is
  // -1.
  const CSwitchEntry* entry = LiveSwitch(GetSelectedSwitchIndex());
  return entry ? m_store.FindIndexByName(entry->GetConfig().GetName()) : -1;
}

int CFenwardleDoc::GetSelectedSwitchIndex() {
  // Only the active switch list has a selection. The row index is also checked against the live
  // switches.
  if (!m_panes || m_panes->ActivePane() != IPanes::kSwitchListPane) return -1;
  const int index = m_panes->CurrentSwitchIndex();
  return LiveSwitch(index) ? index : -1;
}

// ---------------------------------------------------------------- configurations

int CFenwardleDoc::ValidateConfigName(std::string_view name) {
  // Only the length, comma and emptiness checks matter here. A duplicate is reported as
  // kProjectOk, so "Main" gives 0 even when "main" exists.
  std::string unused;
  const int r = PrepareConfigName(name, -1, &unused);
  return r == kProjectDuplicate ? kProjectOk : r;
}

int CFenwardleDoc::AddNewConfig(std::string_view name) {
  CSwitchConfig config;
  config.SetName(name);
  std::string normal;
  // A refusal returns the code before anything is added, so no hint is sent and the modified flag
  // is not set.
  if (const int r = PrepareConfigName(name, -1, &normal); r != kProjectOk) return r;
  config.SetName(normal);
  const int index = m_store.Add(config);
  // A negative index from the store is handed to the caller unchanged, before any hint.
  if (index < 0) return index;
  SendHint(kHintConfigAdded, index);
  SetModifiedFlag();
  return index;
}

// Works on a copy: the caller's configuration keeps its name, and the stored one gets the
// normalised name.
int CFenwardleDoc::AddConfig(const CSwitchConfig& config) {
  std::string normal;
  if (const int r = PrepareConfigName(config.GetName(), -1, &normal); r != kProjectOk) return r;
  CSwitchConfig copy;
  copy.CopyFrom(config);
  copy.SetName(normal);
  const int index = m_store.Add(copy);
  if (index < 0) return index;
  SendHint(kHintConfigAdded, index);
  SetModifiedFlag();
  return index;
}

// A dead index is refused. Passing `index` as skip lets a configuration be renamed to a different
// letter case of its own name.
int CFenwardleDoc::SetConfigName(int index, std::string_view name) {
  CSwitchConfig* config = LiveConfig(index);
  if (!config) return kProjectRefused;
  std::string normal;
  if (const int r = PrepareConfigName(name, index, &normal); r != kProjectOk) return r;
  // An unchanged normalised name counts as success, with no hint and no modified flag.
  if (normal == config->GetName()) return kProjectOk;
  // The old name is copied before SetName, because RenameConfigReferences needs it to find the
  // switches.
  const std::string old = config->GetName();
  config->SetName(normal);
  // The switches name their configuration: they follow the rename.
  RenameConfigReferences(old, normal);
  // The index is -1 because the rename can change the configuration column of any switch row.
  SendHint(kHintConfigChanged, -1);
  SetModifiedFlag();
  return kProjectOk;
}

int CFenwardleDoc::DeleteConfig(int index) {
  CSwitchConfig* config = LiveConfig(index);
  if (!config) return kProjectRefused;
  // References are cleared while the name can still be read. The store entry is then only marked
  // deleted, so indexes stay valid.
  RenameConfigReferences(config->GetName(), std::string());
  m_store.GetAt(index)->SetDeleted(true);
  // A selection pointing at the deleted entry is dropped.
  if (m_nSelectedConfig == index) m_nSelectedConfig = -1;
  SendHint(kHintConfigDeleted, index);
  SetModifiedFlag();
  return kProjectOk;
}

int CFenwardleDoc::ReplaceConfig(int index, const CSwitchConfig& edited) {
  CSwitchConfig* config = LiveConfig(index);
  if (!config) return kProjectRefused;
  std::string name = config->GetName();
  // The naming rules run only when the sheet changed the name. Otherwise the current name is kept
  // as it is.
  if (edited.GetName() != name) {
    if (const int r = PrepareConfigName(edited.GetName(), index, &name); r != kProjectOk) return r;
  }
  const std::string old = config->GetName();
  // CopyFrom also takes the edited, unnormalised name. SetName below puts back the checked one,
  // and `old` was saved first so the references can follow.
  config->CopyFrom(edited);
  // The edit is what is saved now, not the keys a newer version wrote.
  config->DropPreservedSection();
  config->SetName(name);
  if (name != old) RenameConfigReferences(old, name);
  SendHint(kHintConfigChanged, index);
  SetModifiedFlag();
  return kProjectOk;
}

// ---------------------------------------------------------------- switches

std::string CFenwardleDoc::MakeUniqueSwitchName(std::string_view macSuffix) const {
  // For example, suffix "1A:2B:3C" gives "RS_1A_2B_3C". The colons become underscores before
  // normalising.
  if (!macSuffix.empty()) {
    std::string candidate = "RS_" + std::string(macSuffix);
    for (char& c : candidate)
      if (c == ':') c = '_';
    candidate = fw::NormalizeItemName(candidate);
    if (!candidate.empty() && m_switches.FindIndexByNameNoCase(candidate) < 0) return candidate;
  }
  // Taken (a renamed copy of the same switch) or no suffix: numbered names.
  const std::string base = LoadResString(IDS_NEW_SWITCH_NAME);
  // Counts up from 1 and returns the first name that is free in any letter case. If base1 and
  // base2 are taken, it returns base3. The loop ends because the list is finite.
  for (int n = 1;; ++n) {
    const std::string candidate = fw::FormatText("%s%d", base, n);
    if (m_switches.FindIndexByNameNoCase(candidate) < 0) return candidate;
  }
}

int CFenwardleDoc::RenameSwitch(int index, std::string_view name) {
  CSwitchEntry* entry = LiveSwitch(index);
  if (!entry) return kProjectRefused;
  std::string normal;
  // The switch's own index is skipped, so a change of letter case alone is not a duplicate.
  if (const int r = PrepareSwitchName(name, index, &normal); r != kProjectOk) return r;
  // Only the modified flag marks a change. This method sends no hint.
  if (normal == entry->GetName()) return kProjectOk;
  entry->SetName(normal);
  SetModifiedFlag();
  return kProjectOk;
}

// A new row typed into a single column. Only that column's text goes into the entry, and every
// other field stays at its default.
int CFenwardleDoc::AddSwitchFromField(int column, std::string_view text) {
  CSwitchEntry entry;
  switch (column) {
    case kSwitchColName: {
      std::string name;
      const int r = PrepareSwitchName(text, -1, &name);
      // The messages are shown here because PrepareSwitchName itself shows none. kProjectRefused,
      // a blank name, returns without a box.
      if (r == kProjectDuplicate) AfxMessageBox(IDS_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
      if (r == kProjectInvalidChars)
        AfxMessageBox(IDS_NAME_INVALID_CHARS, MB_OK | MB_ICONEXCLAMATION);
      if (r != kProjectOk) return r;
      entry.SetName(name);
      break;
    }
    // The result of SetPartFromText is not checked: a model text it rejects still adds a switch
    // with the default part.
    case kSwitchColModel: entry.SetPartFromText(text, ""); break;
    case kSwitchColMac:
      // An invalid MAC suffix is refused without a message.
      if (!fw::IsValidMacSuffix(text)) return kProjectRefused;
      // Two rows of one unit would send one row's writes to the other's switch.
      if (MacInUse(text, -1)) {
        TellMacInUse(fw::ToUpperAscii(text), IDS_SWITCH_NOT_ADDED);
        return kProjectDuplicate;
      }
      // The suffix is stored upper-cased, so the rows are consistent whatever case was typed.
      entry.SetMac(fw::ToUpperAscii(text));
      break;
    // The configuration name is stored without checking the store. ExplainCell later reports a
    // name that is not in the project.
    case kSwitchColConfig: entry.GetConfig().SetName(text); break;
    default: break;
  }
  // A row started from any column except the name gets a generated name, from the MAC when one was
  // given, so it is never empty.
  if (entry.GetName().empty()) entry.SetName(MakeUniqueSwitchName(entry.GetMacSuffix()));
  const int index = m_switches.Add(entry);
  if (index < 0) return index;
  SendHint(kHintSwitchAdded, index);
  SetModifiedFlag();
  return index;
}

int CFenwardleDoc::SetSwitchModel(int index, std::string_view text) {
  CSwitchEntry* entry = LiveSwitch(index);
  if (!entry) return kProjectRefused;
  // A copy is taken, because `after` refers to the same part once it is replaced.
  const CPartRecord before = entry->GetPart();
  // The model brings its port count and display name along.
  if (!entry->SetPartFromText(text, "")) return kProjectRefused;
  const CPartRecord& after = entry->GetPart();
  // Only these three fields decide whether the project counts as modified.
  if (after.partNumber != before.partNumber || after.displayName != before.displayName ||
      after.portCount != before.portCount)
    SetModifiedFlag();
  return kProjectOk;
}

int CFenwardleDoc::SetSwitchMac(int index, std::string_view text) {
  CSwitchEntry* entry = LiveSwitch(index);
  if (!entry || !fw::IsValidMacSuffix(text)) return kProjectRefused;
  // Upper-cased before the comparison, so "1a:2b" against a stored "1A:2B" is a no-op that returns
  // kProjectOk.
  const std::string mac = fw::ToUpperAscii(text);
  if (mac == entry->GetMacSuffix()) return kProjectOk;
  // The switch itself is skipped, so only another switch holding the suffix refuses the change.
  if (MacInUse(mac, index)) {
    TellMacInUse(mac, IDS_SWITCH_MAC_NOT_CHANGED);
    return kProjectDuplicate;
  }
  entry->SetMac(mac);
  SetModifiedFlag();
  return kProjectOk;
}

int CFenwardleDoc::SetSwitchConfigName(int index, std::string_view name) {
  CSwitchEntry* entry = LiveSwitch(index);
  if (!entry) return kProjectRefused;
  // The name is not looked up in the store. A switch can name a configuration the project lacks.
  if (entry->GetConfig().GetName() == name) return kProjectOk;
  entry->GetConfig().SetName(name);
  SetModifiedFlag();
  return kProjectOk;
}

int CFenwardleDoc::SetSwitchModbus(int index, const CSwitchEntry& s) {
  CSwitchEntry* entry = LiveSwitch(index);
  if (!entry) return kProjectRefused;
  // Only these five fields are compared and copied. Nothing else in `s` reaches the entry.
  const bool changed = entry->GetModbusEnable() != s.GetModbusEnable() ||
                       entry->GetModbusAddress() != s.GetModbusAddress() ||
                       entry->GetIP() != s.GetIP() || entry->GetSubnet() != s.GetSubnet() ||
                       entry->GetGateway() != s.GetGateway();
  if (!changed) return kProjectOk;
  entry->SetModbusEnable(s.GetModbusEnable());
  entry->SetModbusAddress(s.GetModbusAddress());
  entry->SetIP(s.GetIP());
  entry->SetSubnet(s.GetSubnet());
  entry->SetGateway(s.GetGateway());
  SetModifiedFlag();
  return kProjectOk;
}

int CFenwardleDoc::AddFoundSwitch(const CSwitchEntry& found) {
  const std::string& suffix = found.GetMacSuffix();
  // A found unit whose MAC is already in the project is refused with a box, and no row is added.
  if (MacInUse(suffix, -1)) {
    TellMacInUse(suffix, IDS_SWITCH_NOT_ADDED);
    return kProjectDuplicate;
  }
  const std::string& oldName = found.GetName();
  std::string name = fw::NormalizeItemName(oldName);
  // An empty or taken name is replaced with a generated one. The user is told only when the found
  // switch carried a name of its own.
  if (name.empty() || m_switches.FindIndexByNameNoCase(name) >= 0) {
    name = MakeUniqueSwitchName(suffix);
    if (!oldName.empty())
      AfxMessageBox(
          fw::FormatText("%s (%s) %s %s. %s %s.", LoadResString(IDS_SWITCH_SAME_NAME_EXISTS),
                         oldName, LoadResString(IDS_AS_SWITCH_FOUND_WITH_MAC), suffix,
                         LoadResString(IDS_NEW_NAME_ASSIGNED), name),
          MB_OK | MB_ICONINFORMATION);
  }
  CSwitchEntry entry;
  // The whole found entry is copied, and only its name is replaced.
  entry.CopyFrom(found);
  entry.SetName(name);
  const int index = m_switches.Add(entry);
  if (index < 0) return index;
  SendHint(kHintSwitchAdded, index);
  SetModifiedFlag();
  return index;
}

std::string CFenwardleDoc::ExplainCell(int column, int switchIndex) const {
  // Only the configuration column has warnings. Every other column, and a missing or deleted
  // switch, gives "".
  if (column != kSwitchColConfig) return {};
  const CSwitchEntry* entry = m_switches.GetAt(switchIndex);
  if (!entry || entry->IsDeleted()) return {};
  // A ConfigProblemOf result not listed below means the cell is fine and gives "".
  switch (ConfigProblemOf(m_store, *entry)) {
    case kConfigNotAssigned: return LoadResString(IDS_NO_CFG_ASSIGNED);
    case kConfigNotInProject: return LoadResString(IDS_CFG_NOT_IN_PROJECT);
    case kConfigIncompatible: return LoadResString(IDS_CFG_PORT_COUNT_MISMATCH);
    default: return {};
  }
}

void CFenwardleDoc::DeleteSwitch(int index) {
  CSwitchEntry* entry = LiveSwitch(index);
  if (!entry) return;
  const std::string question =
      fw::FormatText("%s '%s'?", LoadResString(IDS_DELETE_SWITCH), entry->GetName());
  if (MessageBoxCaption(question, std::string(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  m_switches.MarkDeleted(index);
  SendHint(kHintSwitchDeleted, index);
  SetModifiedFlag();
}

int CFenwardleDoc::LoadSelectedConfig(int index) {
  CSwitchEntry* entry = LiveSwitch(index);
  // A dead switch, or a configuration name not found among the live ones, returns 0: there is
  // nothing to load and nothing is shown.
  if (!entry) return 0;
  const CSwitchConfig* config = LiveConfig(m_store.FindIndexByName(entry->GetConfig().GetName()));
  if (!config) return 0;
  if (config->IsNewerVersion()) {
    // Its settings were not read: loading would write defaults into the switch.
    AfxMessageBox(FormatRes(IDS_CFG_NEWER_LOAD, config->GetName()), MB_OK | MB_ICONEXCLAMATION);
    return -1;
  }
  // The operation's messages and progress windows take the focus; it comes back afterwards.
  QPointer<QWidget> focus = QApplication::focusWidget();
  std::string error;
  int result = 0;
  // A port-count mismatch is reported through the same failure box as a communication error.
  if (!entry->IsCompatible(*config)) {
    error = LoadResString(IDS_CFG_PORT_COUNT_MISMATCH);
    result = -1;
  } else {
    // The tools' capture library and clock, so the load waits as they do.
    std::unique_ptr<CSwitchDiscovery> comm = m_commFactory ? m_commFactory() : MakeToolDiscovery();
    result = comm->SwitchLoadConfigOp(*entry, *config, &error);
  }
  // Every negative result is shown and turned into -1. Zero or positive results pass through
  // unchanged.
  if (result < 0) {
    AfxMessageBox(error.empty() ? LoadResString(IDS_ERRORS_LOADING) : error,
                  MB_OK | MB_ICONEXCLAMATION);
    result = -1;
  }
  if (focus) focus->setFocus();
  return result;
}

// ---------------------------------------------------------------- commands

std::vector<std::string> CFenwardleDoc::OtherConfigNames(int skip) const {
  std::vector<std::string> names;
  // Goes over the entries through First/Next and leaves out `skip`. OnConfigAdd passes -1, so
  // every name is kept.
  for (int i = m_store.First(); i >= 0; i = m_store.Next(i))
    if (i != skip) names.push_back(m_store.GetAt(i)->GetName());
  return names;
}

void CFenwardleDoc::OnConfigAdd() {
  CCfgPSheet sheet(MainWindow());
  sheet.SetMode(0);
  sheet.SetOtherConfigNames(OtherConfigNames(-1));
  // Nothing is added unless the sheet's result counts as accepted.
  if (!CCfgPSheet::IsAccepted(sheet.DoModal())) return;
  // The sheet refused a name in use; what AddConfig still refuses it told.
  (void)AddConfig(sheet.GetConfig());
}

void CFenwardleDoc::OnAutoFindSwitches() {
  // The tools document wraps this document and asks for the selected switch through the lambda
  // each time it needs one.
  CProjectToolsDocument tools(*this, [this] { return GetSelectedSwitchIndex(); });
  CFindSwitchesDlg dlg(MainWindow(), &tools);
  (void)dlg.DoModal();
}

void CFenwardleDoc::OnConfigEdit() {
  const int index = GetSelectedConfigIndex();
  const CSwitchConfig* config = LiveConfig(index);
  if (!config) return;
  // The sheet cannot show what a newer version wrote; OK would replace it.
  if (config->IsNewerVersion() && AfxMessageBox(FormatRes(IDS_CFG_NEWER_EDIT, config->GetName()),
                                                MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return;
  CCfgPSheet sheet(MainWindow());
  sheet.SetMode(1);
  sheet.GetConfig().CopyFrom(*config);
  // Its own index is skipped, so the sheet's name check does not flag the configuration's own
  // name.
  sheet.SetOtherConfigNames(OtherConfigNames(index));
  if (!CCfgPSheet::IsAccepted(sheet.DoModal())) return;
  (void)ReplaceConfig(index, sheet.GetConfig());  // a refused name was told
}

void CFenwardleDoc::OnConfigDelete() {
  const int index = GetSelectedConfigIndex();
  const CSwitchConfig* config = LiveConfig(index);
  if (!config) return;
  const std::string question =
      fw::FormatText("%s %s?", LoadResString(IDS_DELETE_SWITCH_CONFIGURATION), config->GetName());
  if (MessageBoxCaption(question, LoadResString(IDS_DELETE_SWITCH_CONFIGURATION),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  (void)DeleteConfig(index);  // live, so it goes
}

void CFenwardleDoc::OnExplainWarning() {
  // Explanations exist only for switch-list cells.
  if (!m_panes || m_panes->ActivePane() == IPanes::kConfigListPane) return;
  const int column = m_panes->CurrentSwitchColumn();
  const int index = m_panes->CurrentSwitchIndex();
  // A column of -1, or a row without a live switch, shows nothing.
  if (column < 0 || !LiveSwitch(index)) return;
  const std::string text = ExplainCell(column, index);
  // An empty explanation becomes the "no errors" text, so a box always appears.
  AfxMessageBox(text.empty() ? LoadResString(IDS_CELL_HAS_NO_ERRORS) : text,
                MB_OK | MB_ICONINFORMATION);
}

void CFenwardleDoc::OnUpdateRingFirmware() {
  CProjectToolsDocument tools(*this, [this] { return GetSelectedSwitchIndex(); });
  (void)CFirmwareUpdateDlg::Run(MainWindow(), tools);
}

void CFenwardleDoc::OnProductSupport() {
  // The error_code overload of exists reports failures in ec instead of throwing. A failure then
  // reads as "no customize file".
  std::error_code ec;
  const std::string customize = fw::GetCustomizeFilePath();
  const std::string company = fw::ProgramCompanyName();
  // Which dialog opens depends on whether the customize file exists and on the company name.
  if (fw::ChooseSupportDialog(std::filesystem::exists(customize, ec), company) ==
      fw::SupportDialogKind::kMaker) {
    CProductSupportDlg dlg([this] { return GetPathName(); }, false, MainWindow());
    // The support dialog can ask whether the project is modified and save it through DoFileSave.
    dlg.SetProjectSaving([this] { return IsModified(); }, [this] { return DoFileSave(); });
    (void)dlg.DoModal();
    return;
  }
  COemSupportDlg dlg(fw::GetProgramFolder(), customize, company, MainWindow());
  (void)dlg.DoModal();
}

void CFenwardleDoc::OnDebugEeprom() {
  CEeromDebugDlg dlg(MainWindow());
  const CSwitchEntry* entry = LiveSwitch(GetSelectedSwitchIndex());
  // Without a selected live switch, the dialog targets kBroadcastMac.
  dlg.m_strDestMac = entry ? entry->GetMacText(true) : CEeromDebugDlg::kBroadcastMac;
  (void)dlg.DoModal();
}

void CFenwardleDoc::OnOutputToFile() {
  COutputFileDlg dlg(MainWindow(), this);
  (void)dlg.DoModal();
}

void CFenwardleDoc::OnMonitorNetworks() {
  CNetMonitorDlg dlg(MainWindow());
  (void)dlg.DoModal();
}

void CFenwardleDoc::OpenWinkDialog(int index) {
  const CSwitchEntry* entry = LiveSwitch(index);
  if (!entry) return;
  // A null clock in the environment falls back to GuiClock().
  const CToolCommEnv env = ToolCommEnv();
  CFlashLedDlg dlg(MainWindow(), entry, env.backend, env.clock ? env.clock : &GuiClock());
  (void)dlg.DoModal();
}

void CFenwardleDoc::OpenSwitchStatus() {
  // Works on the selection, not on an index argument. The dialog opens only when a live switch is
  // selected.
  const CSwitchEntry* entry = LiveSwitch(GetSelectedSwitchIndex());
  if (!entry) return;
  CSwitchStatusDlg dlg(MainWindow());
  dlg.m_strMac = entry->GetMacText(true);
  dlg.m_strName = entry->GetName();
  dlg.m_strModel = entry->GetPart().displayName;
  (void)dlg.DoModal();
}

void CFenwardleDoc::OpenRecoverSwitch() {
  const CSwitchEntry* entry = LiveSwitch(GetSelectedSwitchIndex());
  if (!entry) return;
  CRecoverSwitchDlg dlg(MainWindow());
  dlg.m_strMac = entry->GetMacText(true);
  (void)dlg.DoModal();
}

void CFenwardleDoc::OpenCopyConfiguration(int configIndex) {
  CCopyCfgDlg dlg(MainWindow(), this);
  // The pane names the configuration its row shows; -1 leaves it to the selection.
  dlg.m_nInitialConfig = configIndex;
  (void)dlg.DoModal();
}

std::string CFenwardleDoc::FirmwareLoaderPath() {
  return fw::GetProgramFolder() + LoadResString(IDS_FIRMWARE_LOADER_NAME);
}

int CFenwardleDoc::RunFirmwareLoader() {
  const std::string path = FirmwareLoaderPath();
  // The QProcess lives on the stack, so this method must not return while the loader runs. The
  // polling loop below ensures that.
  QProcess loader;
  // The exact file, no shell, no arguments: a path with blanks or quotes is
  // still one program.
  loader.setProgram(fw::ToQ(path));
  // The loader's output goes straight to this process's own channels rather than into buffers that
  // nothing reads.
  loader.setProcessChannelMode(QProcess::ForwardedChannels);
  loader.start();
  // The loader is given up to 5000 ms to start. If it has not started by then, the user is told
  // and the result is kLoaderNotStarted.
  if (!loader.waitForStarted(5000)) {
    AfxMessageBox(FormatRes(IDS_LOADER_START_FAILED, path), MB_OK | MB_ICONEXCLAMATION);
    return kLoaderNotStarted;
  }
  // The loader has the user's attention: the main window takes no input but
  // keeps painting until it ends, then has the activation and focus again.
  const fw::ModalScope scope;
  CWnd* main = MainWindow();
  // The earlier state is remembered, so a window that was already disabled is not enabled again
  // afterwards.
  const bool wasEnabled = main && main->IsWindowEnabled();
  if (main) main->EnableWindow(false);
  while (loader.state() != QProcess::NotRunning) (void)fw::PumpMessagesFor(kLoaderPollMs);
  if (main && wasEnabled) main->EnableWindow(true);
  // kLoaderRan is returned whatever the loader's exit code was.
  return kLoaderRan;
}

/*
 * Starts the monitor program. It stops if RunsAlone reports false, then picks the interface
 * language and the settings location, installs a help file and registers a single-document
 * template of document, frame and view. File arguments on the command line are discarded, and only
 * a target MAC address is read from it. After the main window is shown, a posted command starts
 * the first network search for switches. The constructor binds two menu commands: product support,
 * which picks one of two dialogs, and the software licence help page.
 */
#include "monitor/calvenorapp.h"

#include <filesystem>

#include "monitor/calvenordoc.h"
#include "monitor/calvenorframe.h"
#include "monitor/calvenorview.h"
#include "monitor/startup.h"
#include "platform/gui/doctemplate.h"
#include "platform/message.h"
#include "platform/resstring.h"
#include "res/string_ids.h"
#include "shell/commandids.h"
#include "shell/productsupportdlg.h"
#include "shell/startup.h"
#include "switch/switchconfigstore.h"

namespace {

// The help of the main window itself (F1 on it).
constexpr std::uint32_t kMainFrameHelpContext = kHelpDialogBase + IDR_MONITORFRAME;
// Help context opened by the software licence command.
constexpr std::uint32_t kSoftwareLicenseContext = 0x1006F;

// The monitor keeps no file: whatever the command line holds, it starts
// with a new, empty document.
class CMonitorCommandLineInfo : public CCommandLineInfo {
 public:
  void ParseParam(const std::string&, bool) override {}
};

}  // namespace

// Returns null when the running application is not a CCalvenorApp.
CCalvenorApp* CalvenorApp() {
  return dynamic_cast<CCalvenorApp*>(AfxGetApp());
}

CCalvenorApp::CCalvenorApp(std::vector<std::string> args)
    : CShellApp("calvenor", std::move(args), kMainFrameHelpContext) {
  SetCommandHandler(ID_PRODUCT_SUPPORT, [this] { OnProductSupport(); });
  SetCommandHandler(ID_HELP_SOFTWARE_LICENSE,
                    [this] { WinHelp(kSoftwareLicenseContext, HELP_CONTEXT); });
}

CCalvenorApp::~CCalvenorApp() = default;

CCalvenorFrame* CCalvenorApp::MainFrame() const {
  return dynamic_cast<CCalvenorFrame*>(m_pMainWnd);
}

bool CCalvenorApp::InitInstance() {
  if (!RunsAlone(IDR_MONITORFRAME, "fenwardle", IDS_CONFIG_PROGRAM_RUNNING)) return false;
  // The company names the folder that "zvinfo.ini" and the settings share.
  m_strCompanyName = fw::ProgramCompanyName();
  const std::string infoPath = fw::MonitorInfoPath(m_strCompanyName);
  std::string languageError, languageSaveError;
  if (!fw::SelectMonitorLanguage(infoPath, fw::GetProgramFolder(), &languageError,
                                 &languageSaveError))
    return false;
  m_bSearching = 0;
  SetRegistryKey(m_strCompanyName);
  fw::ApplyMonitorFirstRunDefaults(Profile());
  // Problems reading or saving the language choice do not stop start-up; each is reported here,
  // after the profile is set up.
  if (!languageError.empty())
    AfxMessageBox(FormatRes(IDS_LANGUAGE_NOT_READ, infoPath, languageError),
                  MB_OK | MB_ICONEXCLAMATION);
  if (!languageSaveError.empty())
    AfxMessageBox(FormatRes(IDS_SETTINGS_NOT_KEPT, infoPath, languageSaveError),
                  MB_OK | MB_ICONEXCLAMATION);
  ReportProfileProblem();

  std::error_code ec;
  // With the error_code overload, exists does not throw; a customize file that cannot be checked
  // counts as absent.
  const bool customized = std::filesystem::exists(fw::GetCustomizeFilePath(), ec);
  InstallHelpFile(fw::ChooseMonitorHelpFile(fw::GetProgramFolder(), customized));

  // Start-up stops if CheckRequiredFile fails.
  if (!fw::CheckRequiredFile(fw::GetProgramFolder())) return false;
  // Keeps up to four recent-file entries.
  LoadStdProfileSettings(4);

  // The offered models are built before any search's worker reads them.
  CSwitchConfigStore::EnsureOfferedModels(1);
  AddDocTemplate(std::make_unique<CSingleDocTemplate>(
      IDR_MONITORFRAME, [] { return std::make_unique<CCalvenorDoc>(); },
      [] { return std::make_unique<CCalvenorFrame>(); },
      [] { return std::make_unique<CCalvenorView>(); }));

  // Read from the raw arguments, because the parser below ignores every parameter.
  m_strTargetMac = fw::TargetMacFromArguments(m_args);
  CMonitorCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo, m_args);
  if (!ProcessShellCommand(cmdInfo)) return false;
  CCalvenorFrame* frame = MainFrame();
  if (!frame) return false;
  ShowMainWindow(*frame, 0);
  frame->StartStartupTimer();
  // The first search runs by itself once the window is up.
  return frame->PostMessage(WM_COMMAND, ID_FIND_SWITCHES_ON_NETWORK);
}

// Whether a customize file exists, together with the company name, decides the dialog: the maker's
// support dialog, or one built from the program folder, the customize file and the company name.
void CCalvenorApp::OnProductSupport() {
  std::error_code ec;
  const std::string customize = fw::GetCustomizeFilePath();
  if (fw::ChooseSupportDialog(std::filesystem::exists(customize, ec), m_strCompanyName) ==
      fw::SupportDialogKind::kMaker) {
    CProductSupportDlg dlg({}, true, m_pMainWnd);
    (void)dlg.DoModal();
    return;
  }
  COemSupportDlg dlg(fw::GetProgramFolder(), customize, m_strCompanyName, m_pMainWnd);
  (void)dlg.DoModal();
}

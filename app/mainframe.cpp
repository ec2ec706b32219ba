/*
 * Builds the main window from a rectangle remembered in the profile, kept on the primary screen,
 * then splits its client into a configuration pane and a switch pane. It swaps the frame's loaded
 * menu for an owner-drawn one and drops items whose companion files are absent. A frame with no
 * remembered rectangle is sized to the switch grid by FitFirstWindow. Once the application starts
 * the timer, its single run reads the auto-open setting and reopens the last project, or the
 * initial one on a first run, forgetting the stored path when opening fails. On destruction the
 * restored rectangle goes back under the keys PreCreateWindow reads.
 */
#include "app/mainframe.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <filesystem>

#include "app/fenwardledoc.h"
#include "app/fenwardleview.h"
#include "app/leftview.h"
#include "platform/gui/help.h"
#include "platform/gui/singleinstance.h"
#include "platform/gui/winapp.h"
#include "platform/resstring.h"
#include "res/string_ids.h"
#include "shell/commandids.h"
#include "shell/startup.h"
#include "toolkit/mainwindowtoolbar.h"
#include "tools/switchlistgrid.h"

namespace {

// Auto-open and the last project live under kSettings, the window rectangle under
// kPositionSection; the two names differ only in case.
constexpr const char* kSettings = "settings";
constexpr const char* kPositionSection = "Settings";

// Errors land in ec instead of throwing, so a missing or unreadable path, or a directory, gives
// false.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Turns Qt's origin and size into left, top, right and bottom, e.g. QRect(0,0,1920,1080) gives
// CRect(0,0,1920,1080); with no primary screen a 1024 by 768 screen at the origin is assumed.
CRect PrimaryScreen() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect r = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
  return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

// Whether any part of the rectangle lies on one of the screens.
bool OnSomeScreen(const CRect& r) {
  // The reverse conversion: CRect(10,20,110,220) becomes QRect(10,20,100,200).
  const QRect rect(r.left, r.top, r.Width(), r.Height());
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->geometry().intersects(rect)) return true;
  return false;
}

}  // namespace

CMainFrame::CMainFrame() {
  MapHelpCommands();
  SetCommandHandler(ID_AUTO_OPEN_LAST_FILE, [this] {
    // The flag flips between 0 and 1 and is written at once, so the next start's OnStartupTimer
    // reads the new value.
    m_bAutoOpen = m_bAutoOpen ? 0 : 1;
    fw::AppProfile().WriteProfileInt(kSettings, "auto-open", m_bAutoOpen);
  });
  SetUpdateHandler(ID_AUTO_OPEN_LAST_FILE,
                   [this](CCmdUI* ui) { ui->SetCheck(m_bAutoOpen ? 1 : 0); });
  SetCommandHandler(ID_NEXT_PANE, [this] { m_wndSplitter.ActivateNext(false); });
  SetCommandHandler(ID_PREV_PANE, [this] { m_wndSplitter.ActivateNext(true); });
  SetCommandHandler(ID_HELP_GETTING_STARTED, [] {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0x1006E, HELP_CONTEXT);
  });
  SetCommandHandler(ID_HELP_SOFTWARE_LICENSE, [] {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(0x1006F, HELP_CONTEXT);
  });
  SetMessageHandler(WM_SWITCHLIST_CONTEXT, [this](WPARAM w, LPARAM) {
    // WPARAM carries the address of a screen-coordinate CPoint; a zero WPARAM shows no menu.
    if (w) ShowContextMenu(IDR_CONTEXT_SWITCHES, *reinterpret_cast<const CPoint*>(w));
    return LRESULT{0};
  });
  SetMessageHandler(WM_CONFIGLIST_CONTEXT, [this](WPARAM w, LPARAM) {
    if (w) ShowContextMenu(IDR_CONTEXT_CONFIGS, *reinterpret_cast<const CPoint*>(w));
    return LRESULT{0};
  });
}

CMainFrame::~CMainFrame() {
  if (IsWindow()) (void)DestroyWindow();  // nothing is left to refuse
}

CLeftView* CMainFrame::GetLeftView() const {
  return dynamic_cast<CLeftView*>(m_wndSplitter.GetPane(0, 0));
}

CFenwardleView* CMainFrame::GetRightView() const {
  return dynamic_cast<CFenwardleView*>(m_wndSplitter.GetPane(0, 1));
}

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.className = MainWindowClassName();
  fw::CProfile& profile = fw::AppProfile();
  // True exactly when "WindowRight" is stored: a stored -1 fails the first test but passes the
  // second, any other stored value passes the first, and an absent key returns each default and
  // fails both.
  m_bPositionRemembered = profile.GetProfileInt(kPositionSection, "WindowRight", -1) != -1 ||
                          profile.GetProfileInt(kPositionSection, "WindowRight", 0) != 0;
  cs.x = profile.GetProfileInt(kPositionSection, "WindowLeft", kDefaultLeft);
  cs.y = profile.GetProfileInt(kPositionSection, "WindowTop", kDefaultTop);
  // Width and height come from right minus left; the defaults give 930-100 = 830 by 450-150 = 300,
  // the same as the fallback size.
  cs.cx = profile.GetProfileInt(kPositionSection, "WindowRight", kDefaultRight) - cs.x;
  cs.cy = profile.GetProfileInt(kPositionSection, "WindowBottom", kDefaultBottom) - cs.y;
  const CRect screen = PrimaryScreen();
  // Only the primary screen is checked, so a left edge past its width, as on a screen to its
  // right, returns to 0.
  if (cs.x < 0 || cs.x > screen.Width()) cs.x = 0;
  if (cs.y < 0 || cs.y > screen.Height()) cs.y = 0;
  if (cs.cx < 1 || cs.cx > screen.Width() || cs.cy < 1 || cs.cy > screen.Height()) {
    cs.cx = kFallbackWidth;
    cs.cy = kFallbackHeight;
  }
  return CFrameWnd::PreCreateWindow(cs);
}

bool CMainFrame::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  // One row of two panes; the left one starts kLeftPaneWidth wide.
  if (!m_wndSplitter.CreateStatic(this, 1, 2)) return false;
  if (!m_wndSplitter.CreateView(
          0, 0, [] { return std::make_unique<CLeftView>(); }, CSize(kLeftPaneWidth, 100),
          context) ||
      !m_wndSplitter.CreateView(
          0, 1, [] { return std::make_unique<CFenwardleView>(); }, CSize(300, 100), context)) {
    (void)m_wndSplitter
        .DestroyWindow();  // the half-made splitter goes; the failure is reported below
    return false;
  }
  return true;
}

int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CFrameWnd::OnCreate(cs) == -1) return -1;
  if (!CreateMainWindowToolBar(*this, m_wndToolBar, IDR_MAINFRAME, IDB_MAINFRAME_HOT)) return -1;

  // The owner-drawn menu takes the place of the one the frame loaded.
  if (m_pMenu) {
    SetMenuHandle(nullptr);
    m_pMenu.reset();
  }
  const HMENU loaded = GetMenuHandle();
  SetMenuHandle(nullptr);
  if (fw::IsMenu(loaded)) {
    CMenu old;
    old.Attach(loaded);
  }
  m_hMenuDefault = nullptr;
  m_pMenu = std::make_unique<COwnerDrawMenu>();
  // When loading fails, the frame is left with no menu and m_hMenuDefault stays null.
  if (m_pMenu->LoadMenuById(IDR_MAINFRAME)) {
    SetMenu(m_pMenu.get());
    m_hMenuDefault = m_pMenu->m_hMenu;
    m_pMenu->LoadToolBarImages(IDR_MAINFRAME);
    m_pMenu->LoadToolBarImages(IDR_MENU_IMAGES);
  }
  // Runs after the owner-drawn menu is installed, since it works only on m_pMenu.
  RemoveOptionalItems();
  if (!m_bPositionRemembered) FitFirstWindow();
  return 0;
}

void CMainFrame::FitFirstWindow() {
  QWidget* frame = widget();
  QWidget* panes = m_wndSplitter.widget();
  CFenwardleView* right = GetRightView();
  RecalcLayout();  // the panes become the frame's client
  if (!frame || !panes || !right || !frame->layout()) return;
  // What the panes want; the frame's layout adds the menu and the toolbar,
  // and takes the toolbar's own width when that is more.
  const CSize list = right->Grid().WholeSize(kFirstRows);
  const int bar = panes->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, panes);
  const QSize kept = panes->minimumSize();
  panes->setMinimumSize(kLeftPaneWidth + bar + list.cx, list.cy);
  frame->layout()->invalidate();
  QSize size = frame->sizeHint();
  panes->setMinimumSize(kept);
  frame->layout()->invalidate();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Bounding the size first keeps each clamp's upper limit at or above its lower one. In a
  // 1920-wide area a 1000-wide window whose left edge is at 1500 moves to 920.
  size = size.boundedTo(area.size());
  CRect r;
  GetWindowRect(&r);
  const int x = std::clamp(r.left, area.left(), area.left() + area.width() - size.width());
  const int y = std::clamp(r.top, area.top(), area.top() + area.height() - size.height());
  MoveWindow(x, y, size.width(), size.height());
}

void CMainFrame::RemoveOptionalItems() {
  if (!m_pMenu) return;
  // By command: whichever items are missing, the right ones go.
  const std::string folder = fw::GetProgramFolder();
  // Removal is by command, not position, so taking one item out does not shift the other.
  if (!FileExists(folder + "ringeerom.txt")) m_pMenu->RemoveMenu(ID_DEBUG_EEROM, MF_BYCOMMAND);
  if (!FileExists(CFenwardleDoc::FirmwareLoaderPath()))
    m_pMenu->RemoveMenu(ID_UPDATE_MANAGED_FIRMWARE, MF_BYCOMMAND);
  DrawMenuBar();
}

void CMainFrame::StartStartupTimer() {
  m_nTimer = SetTimer(kStartupTimerId, kStartupDelayMs);
}

void CMainFrame::OnTimer(UINT_PTR id) {
  // The base class still sees every timer, this one included.
  if (id == kStartupTimerId) OnStartupTimer();
  CFrameWnd::OnTimer(id);
}

void CMainFrame::OnStartupTimer() {
  // The timer is killed before any work, so a slow open cannot let it fire a second time.
  KillTimer(kStartupTimerId);
  m_nTimer = 0;
  if (const std::string title = fw::CustomizedWindowTitle(); !title.empty()) {
    SetTitle(title);
    OnUpdateFrameTitle(true);
  }
  fw::CProfile& profile = fw::AppProfile();
  // Auto-open is on when the setting was never written.
  m_bAutoOpen = profile.GetProfileInt(kSettings, "auto-open", 1);
  if (!m_bAutoOpen) return;
  // A project named on the command line is open already: it is not read again.
  if (CDocument* doc = GetActiveDocument(); doc && !doc->GetPathName().empty()) return;
  CWinApp* app = AfxGetApp();
  std::string last = profile.GetProfileString(kSettings, "last path");
  if (last.empty()) {
    // A first run opens the initial project from the projects folder once. "first" is set before
    // the open, so a failed open is not retried at the next start, and the stored path is cleared
    // again on failure.
    if (profile.GetProfileInt(kSettings, "first", 0) != 0) return;
    const std::string path =
        fw::GetProjectsFolder() +
        profile.GetProfileString(kSettings, "init project file", "ring_defaults.zcf");
    if (!FileExists(path)) return;
    profile.WriteProfileString(kSettings, "last path", path);
    profile.WriteProfileInt(kSettings, "first", 1);
    if (!app || !app->OpenDocumentFile(path))
      profile.WriteProfileString(kSettings, "last path", "");
    return;
  }
  // A stored path that is gone or fails to open is forgotten, so the next start does not try it.
  if (!FileExists(last) || !app || !app->OpenDocumentFile(last))
    profile.WriteProfileString(kSettings, "last path", "");
}

void CMainFrame::ShowContextMenu(unsigned menuId, CPoint screenPoint) {
  COwnerDrawMenu menu;
  if (!menu.LoadMenuById(menuId)) return;
  menu.LoadToolBarImages(IDR_MENU_IMAGES);
  // The frame is the popup's owner, so the chosen command goes to it.
  if (CMenu* popup = menu.GetSubMenu(0))
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
}

void CMainFrame::SaveWindowPosition() {
  WINDOWPLACEMENT wp;
  if (!GetWindowPlacement(&wp)) return;
  // Minimised or maximised, the restored rectangle is what the next start
  // opens with; one off every screen is not worth keeping.
  const CRect& r = wp.rcNormalPosition;
  if (r.IsRectEmpty() || !OnSomeScreen(r)) return;
  fw::CProfile& profile = fw::AppProfile();
  profile.WriteProfileInt(kPositionSection, "WindowLeft", r.left);
  profile.WriteProfileInt(kPositionSection, "WindowTop", r.top);
  profile.WriteProfileInt(kPositionSection, "WindowRight", r.right);
  profile.WriteProfileInt(kPositionSection, "WindowBottom", r.bottom);
}

void CMainFrame::OnDestroy() {
  // Saved before the base OnDestroy, while the window can still report its placement.
  SaveWindowPosition();
  CFrameWnd::OnDestroy();
}

/*
 * Shows a network switch's status in a dialog and refreshes it on a timer. The constructor passes
 * every label and status text to FitText from the shared tables, and OnInitDialog fills the fixed
 * labels, sets up the port list and starts the timer. The first tick finds the interface that
 * reaches the switch's MAC and polls at once, or closes the dialog if none is found. Later ticks
 * poll every kTicksPerPoll ticks. PollStatus opens the device once, reads a fresh status record
 * and passes it to ShowStatus, or blanks the shown values and marks communication as failed.
 */
#include "tools/switchstatusdlg.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "platform/format.h"
#include "platform/gui/help.h"
#include "platform/message.h"
#include "platform/resstring.h"
#include "res/string_ids.h"
#include "tools/toolcomm.h"

namespace {

constexpr COLORREF kGreen = RGB(0, 100, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
// Passed to CommPumpMessagesFor at the start of every poll, before the device is opened or read.
constexpr std::uint32_t kOpenPause = 100;

// Maps a port's link code to its speed column: 0 is no link, 1 to 3 give the speed, and any other
// code gives an empty cell.
std::string SpeedText(int code) {
  switch (code) {
    case 0: return LoadResString(IDS_NO_LINK);
    case 1: return "10";
    case 2: return "100";
    case 3: return "1000";
    default: return {};
  }
}

// Maps a port's state bits to its status column. State 0 reads as disabled when the port has a
// link and as no link when it has none, so 0 with speed 2 shows disabled. An unknown state gives
// an empty cell.
std::string StateText(int state, int speed) {
  switch (state) {
    case 0: return LoadResString(speed != 0 ? IDS_DISABLED : IDS_NO_LINK);
    case 16: return LoadResString(IDS_BACKUP);
    case 32: return LoadResString(IDS_LEARNING);
    case 48: return LoadResString(IDS_ACTIVE);
    default: return {};
  }
}

// What each status line shows for each value the switch reports (a flag is
// 0 or 1), and the texts of the labels. The fit declaration and the code that
// shows them read the same tables, so every text shown is one the dialog was
// sized for.
struct CodeText {
  int code;
  unsigned text;
};
constexpr CodeText kOkLedTexts[] = {{0, IDS_ERROR_RINGS_OR_POWER},
                                    {1, IDS_BEING_WINKED},
                                    {2, IDS_ERROR_CHECK_CONFIGURATION},
                                    {7, IDS_NORMAL_OPERATION_NO_ERRORS}};
constexpr CodeText kOkOutputTexts[] = {{0, IDS_ERROR_RINGS_OR_POWER},
                                       {1, IDS_NORMAL_OPERATION_NO_ERRORS}};
constexpr CodeText kPower1Texts[] = {{0, IDS_WARNING_NO_PRIMARY_POWER},
                                     {1, IDS_PRIMARY_POWER_OKAY}};
constexpr CodeText kPower2Texts[] = {{0, IDS_WARNING_NO_BACKUP_POWER}, {1, IDS_BACKUP_POWER_OKAY}};
constexpr CodeText kRingLedTexts[] = {{0, IDS_NO_RINGS_CONFIGURED},
                                      {1, IDS_ERROR_ELSEWHERE_RING},
                                      {2, IDS_ERROR_ADJACENT_SWITCH},
                                      {3, IDS_RINGS_ACTIVE_NO_ERRORS}};
constexpr CodeText kCommTexts[] = {{0, IDS_COMMUNICATIONS_FAILED}, {1, IDS_COMMUNICATIONS_OK}};
constexpr CodeText kPollingTexts[] = {{1, IDS_POLLING}};

// Ties a status control to the table of texts it may show, and says whether those texts are fitted
// in bold.
struct ControlTexts {
  int id;
  std::span<const CodeText> texts;
  bool bold;
};
constexpr ControlTexts kStatusTexts[] = {{CSwitchStatusDlg::kOkLedId, kOkLedTexts, false},
                                         {CSwitchStatusDlg::kOkOutputId, kOkOutputTexts, false},
                                         {CSwitchStatusDlg::kPower1Id, kPower1Texts, false},
                                         {CSwitchStatusDlg::kPower2Id, kPower2Texts, false},
                                         {CSwitchStatusDlg::kRingLedId, kRingLedTexts, false},
                                         // The failure is shown in bold.
                                         {CSwitchStatusDlg::kCommId, kCommTexts, true},
                                         {CSwitchStatusDlg::kPollingId, kPollingTexts, false}};

// Pairs each fixed label control with its text. The constructor fits these and OnInitDialog sets
// them, so both always use the same strings.
constexpr std::pair<int, unsigned> kLabels[] = {{1086, IDS_SWITCH_NAME_LABEL},
                                                {1088, IDS_USING_INTERFACE},
                                                {1084, IDS_PORTS_LABEL},
                                                {1079, IDS_OK_LED},
                                                {1080, IDS_OK_OUTPUT_LABEL},
                                                {1081, IDS_POWER1},
                                                {1082, IDS_POWER2},
                                                {1083, IDS_RING_LED}};
constexpr int kMacLabelId = 1087;

// The text for a code; none for a code the table does not know.
std::string TextFor(std::span<const CodeText> texts, int code) {
  for (const CodeText& t : texts)
    if (t.code == code) return LoadResString(t.text);
  return {};
}

std::string MacLabel() {
  return LoadResString(IDS_MAC_ADDRESS_LABEL);
}

}  // namespace

CSwitchStatusDlg::CSwitchStatusDlg(CWnd* parent)
    : CDialog(IDD, parent), m_comm(MakeToolDiscovery()) {
  // Starts from a freshly initialised status record, as PollStatus does before each read.
  fw::frames::SwitchStatusInit(&m_status);
  BindControl(kPollingId, m_staticPolling);
  BindControl(kCommId, m_staticComm);
  BindControl(kListId, m_list);
  // Fits every text each status line can show, not just the current one, so any later
  // SetDlgItemText from ShowStatus or PollStatus has room.
  for (const ControlTexts& c : kStatusTexts)
    for (const CodeText& t : c.texts) FitText(c.id, LoadResString(t.text), 0, c.bold);
  for (const auto& [id, text] : kLabels) FitText(id, LoadResString(text));
  FitText(kMacLabelId, MacLabel());
  // The MAC field is fitted with a full-length placeholder, because the real address is only known
  // when OnInitDialog runs.
  FitText(kMacId, "FF:FF:FF:FF:FF:FF");
  SetCommandHandler(kHelpId, [] { (void)fw::ShowHelp(kHelpDialogBase + IDD); });
}

CSwitchStatusDlg::~CSwitchStatusDlg() {
  (void)DestroyWindow();  // nothing to do without a window
}

bool CSwitchStatusDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_staticPolling.SetTextColor(kGreen);
  // Before the first poll the communication line already shows the ok text in green; a failed poll
  // turns it red and bold.
  m_staticComm.SetText(TextFor(kCommTexts, 1));
  m_staticComm.SetTextColor(kGreen);
  m_list.InsertColumn(0, LoadResString(IDS_PORT), LVCFMT_LEFT, 60);
  m_list.InsertColumn(1, LoadResString(IDS_STATUS), LVCFMT_LEFT, 100);
  m_list.InsertColumn(2, LoadResString(IDS_SPEED), LVCFMT_LEFT, 100);
  m_list.InsertColumn(3, LoadResString(IDS_DUPLEX), LVCFMT_LEFT, 80);
  m_list.InsertColumn(4, LoadResString(IDS_FLOW_CTRL), LVCFMT_LEFT, 80);
  // Shows the name with the model in brackets, e.g. name "A" and model "B" give "A [B]".
  SetDlgItemText(kNameId, m_strName + " [" + m_strModel + "]");
  SetDlgItemText(kMacId, m_strMac);
  for (const auto& [id, text] : kLabels) SetDlgItemText(id, LoadResString(text));
  SetDlgItemText(kMacLabelId, MacLabel());
  SetWindowText(LoadResString(IDS_SWITCH_STATUS));
  SetTimer(kTimerId, kTickMs);
  return true;
}

void CSwitchStatusDlg::OnTimer(UINT_PTR id) {
  // Ticks from other timers go to the base class.
  if (id != kTimerId) {
    CDialog::OnTimer(id);
    return;
  }
  // Guards against re-entry: a tick that arrives while an earlier tick's work is still running is
  // dropped rather than starting a second search or poll.
  if (m_bBusy) return;
  m_bBusy = true;
  if (!m_bStarted) {
    // No input while the switch is searched for.
    fw::CDisabledWhileWorking working(*this);
    m_bStarted = 1;
    std::string device;
    // Only a return of 1 counts as found; on any other result the dialog shows the MAC and closes.
    if (m_comm->FindInterfaceOfSwitch(m_strMac, &device, 0) == 1) {
      m_strInterface = device;
      std::string shown = device;
      // The full device name is kept in m_strInterface for opening the device, while the shown
      // copy is cut at the searched-for marker text.
      if (const auto cut = shown.find("(Microsoft's"); cut != std::string::npos) shown.resize(cut);
      SetDlgItemText(kInterfaceId, shown);
      PollStatus();
    } else {
      // The timer is stopped before the message box so no tick polls while it is open. The guard
      // is released and m_bBusy cleared before OnCancel ends the dialog.
      KillTimer(kTimerId);
      AfxMessageBox(fw::FormatText("%s <%s>.\n", LoadResString(IDS_SWITCH_MAC_NOT_FOUND), m_strMac),
                    MB_OK | MB_ICONEXCLAMATION);
      working.Release();
      m_bBusy = false;
      OnCancel();
      return;
    }
  }
  // Post-increment makes a poll happen once every kTicksPerPoll ticks. With kTicksPerPoll at 3,
  // the counter reads 0, 1, 2, and the poll comes on the third tick, after which the count resets
  // to 0.
  if (m_nTicks++ >= kTicksPerPoll - 1) {
    m_nTicks = 0;
    PollStatus();
  }
  m_bBusy = false;
}

int CSwitchStatusDlg::PollStatus() {
  ++m_polls;
  // Clearing the record first means no value from an earlier read can stay in it after a failed
  // read.
  fw::frames::SwitchStatusInit(&m_status);
  std::string error;
  m_staticPolling.SetText(TextFor(kPollingTexts, 1));
  m_comm->CommPumpMessagesFor(kOpenPause);
  int result = kPollOk;
  // A failed open leaves m_bOpened unset, so the next poll tries to open the device again. Once it
  // is open, the target MAC is set only that one time.
  if (!m_bOpened) {
    std::uint8_t local[6];
    std::string open_error;
    if (m_comm->CommOpenDevice(m_strInterface, local, &open_error) != kCommOk) {
      error = LoadResString(IDS_ERRORS_COMMUNICATING);
      result = kPollFailed;
    } else {
      m_comm->CommSetTargetMac(m_strMac);
      m_bOpened = 1;
    }
  }
  if (result == kPollOk) {
    // A reply that cannot be right (more ports than a record holds, too
    // short) is a failed poll like a missing one.
    std::string read_error;
    if (m_comm->CommReadSwitchStatus(&m_status, &read_error) != kStatusRead) {
      error = LoadResString(IDS_ERRORS_COMMUNICATING);
      result = kPollFailed;
    } else {
      ShowStatus();
    }
  }
  m_staticPolling.SetText("");
  if (result < 0 && !error.empty()) {
    // On failure the five status lines are blanked, every shown port row keeps only its port
    // number in column 0, and the communication line turns red and bold.
    for (int id : {kRingLedId, kOkOutputId, kOkLedId, kPower1Id, kPower2Id}) SetDlgItemText(id, "");
    // The ports' last values are no longer known: only the port numbers stay.
    for (int i = 0; i < m_nShownPorts; ++i)
      for (int c = 1; c < 5; ++c) m_list.SetItemText(i, c, "");
    m_staticComm.SetText(TextFor(kCommTexts, 0));
    m_staticComm.SetTextColor(kRed);
    m_staticComm.SetBold(true);
  } else {
    m_staticComm.SetBold(false);
    m_staticComm.SetText(TextFor(kCommTexts, 1));
    m_staticComm.SetTextColor(kGreen);
  }
  return result;
}

void CSwitchStatusDlg::ShowStatus() {
  // The reported port count is clamped to 0 through kMaxPorts, so a bad count cannot index past
  // the per-port arrays.
  const int ports = std::clamp(m_status.nPorts, 0, static_cast<int>(fw::frames::kMaxPorts));
  // Rows are rebuilt only when the count changes; otherwise the existing rows keep their place and
  // only their cells are rewritten.
  if (ports != m_nShownPorts) {
    m_nShownPorts = ports;
    m_list.DeleteAllItems();
    for (int i = 0; i < ports; ++i) m_list.InsertItem(i, std::to_string(i + 1));
  }
  for (int i = 0; i < ports; ++i) {
    const int speed = m_status.nPortLink[i];
    m_list.SetItemText(i, 2, SpeedText(speed));
    const int duplex = m_status.nPortBit04[i];
    // Without a link the duplex and flow cells stay empty. Otherwise duplex 0 shows half, 4 shows
    // full, and any other value is empty; flow works the same way with 0 for off and 8 for on.
    m_list.SetItemText(i, 3,
                       speed == 0    ? ""
                       : duplex == 0 ? LoadResString(IDS_HALF)
                       : duplex == 4 ? LoadResString(IDS_FULL)
                                     : "");
    const int flow = m_status.nPortBit08[i];
    m_list.SetItemText(i, 4,
                       speed == 0  ? ""
                       : flow == 0 ? LoadResString(IDS_OFF)
                       : flow == 8 ? LoadResString(IDS_ON)
                                   : "");
    m_list.SetItemText(i, 1, StateText(m_status.nPortBits30[i], speed));
  }
  // Each flag is reduced to 0 or 1 so it matches its table's codes, while the ring state and ring
  // top are looked up as they are, and unknown values show nothing.
  SetDlgItemText(kPower1Id, TextFor(kPower1Texts, m_status.bRingFlag10 ? 1 : 0));
  SetDlgItemText(kPower2Id, TextFor(kPower2Texts, m_status.bRingFlag20 ? 1 : 0));
  SetDlgItemText(kOkLedId, TextFor(kOkLedTexts, m_status.nRingState));
  SetDlgItemText(kOkOutputId, TextFor(kOkOutputTexts, m_status.bRingFlag08 ? 1 : 0));
  SetDlgItemText(kRingLedId, TextFor(kRingLedTexts, m_status.nRingTop));
}

void CSwitchStatusDlg::OnOK() {
  // Stops the timer so no further tick polls once the dialog is ending.
  KillTimer(kTimerId);
  CDialog::OnOK();
}

void CSwitchStatusDlg::OnCancel() {
  KillTimer(kTimerId);
  CDialog::OnCancel();
}

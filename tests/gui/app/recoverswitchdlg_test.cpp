#include "app/recoverswitchdlg.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "gui_helpers.h"
#include "platform/gui/help.h"
#include "platform/message.h"
#include "shell/switchopswindows.h"
#include "switch/switchdiscovery.h"
#include "switch/switchentry.h"
#include "tests/common/languages.h"
#include "tests/common/test_util.h"
#include "tests/unit/switch/ops_fixture.h"
#include "textfit_check.h"
#include "tools/cyclepowerdlg.h"
#include "tools/firmwareupdatedlg.h"
#include "tools/opsoperationui.h"
#include "tools/testcommdlg.h"
#include "tools/toolcomm.h"

namespace {

using fw::ops_test::Mac;

constexpr const char* kMacText = "02:4B:33:10:00:07";
const std::vector<std::uint8_t> kCopper{0x00, 0x7E}, kGigabit{0x01, 0xFE};

class RecoverSwitch : public ::testing::Test {
 protected:
  RecoverSwitch() : capture(clock), core(Mac(0x07), 9) {
    capture.fake.AddDevice("veth0", "Segment A", Mac(0xA0, 0xEE));
    capture.fake.AddDevice("veth1", "", Mac(0xA1, 0xEE));
    capture.fake.Attach("veth1", &core);
    core.knobs().boot_monitor_writes = true;
    before = core.eerom();
    dlg.m_strMac = kMacText;
    SetToolCommEnv(CToolCommEnv{&capture, &clock, &clock, nullptr});
  }
  ~RecoverSwitch() override {
    SetToolCommEnv(CToolCommEnv{});
    if (dlg.IsWindow()) {
      EXPECT_TRUE(dlg.DestroyWindow());
    }
    fwtest::Drain();
  }

  void Open(int device) {
    ASSERT_TRUE(dlg.Create(CRecoverSwitchDlg::IDD));
    dlg.m_devices.SetCurSel(device);
  }
  void RecoverNow() { QTest::mouseClick(dlg.GetDlgItem(IDOK)->widget(), Qt::LeftButton); }
  std::vector<std::uint8_t> Eerom(std::size_t at, std::size_t n) const {
    return {core.eerom().begin() + at, core.eerom().begin() + at + n};
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& m : messages->messages()) out.push_back(m.text);
    return out;
  }
  void ExpectFactoryAreas() {
    for (int i = 0; i < 9; ++i)
      EXPECT_EQ(Eerom(1024 + 2 * i, 2), (std::vector<std::uint8_t>{0, 0}));
    for (std::size_t i = 0; i < 256; i += 8)
      EXPECT_EQ(Eerom(1280 + i, 8),
                (std::vector<std::uint8_t>{0x07, 0x01, 0xB8, 0x74, 0, 0, 0, 0}));
    EXPECT_EQ(Eerom(1536, 4), (std::vector<std::uint8_t>{0xD5, 0x40, 0, 0}));
    // Nothing outside the image.
    EXPECT_EQ(Eerom(0, 512), std::vector<std::uint8_t>(before.begin(), before.begin() + 512));
    EXPECT_EQ(Eerom(1540, 100),
              std::vector<std::uint8_t>(before.begin() + 1540, before.begin() + 1640));
  }

  fw::ops_test::ScopedProfile profile;
  fw::ScopedMessageSink messages;
  fw::ops_test::CLockedClock clock;
  fw::ops_test::CLockedCapture capture;
  fw::emu::CSwitchCore core;
  std::vector<std::uint8_t> before;
  CRecoverSwitchDlg dlg;
};

TEST_F(RecoverSwitch, ListsTheDevicesAndRecoversTheSwitch) {
  Open(1);
  ASSERT_EQ(dlg.m_devices.GetCount(), 2);
  EXPECT_EQ(dlg.m_devices.GetLBText(0), "Segment A");
  EXPECT_EQ(dlg.m_devices.GetLBText(1), "veth1");  // no description: its name
  RecoverNow();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Operation completed successfully."});
  EXPECT_EQ(messages->messages()[0].caption, "Operation completed successfully.");
  EXPECT_TRUE(dlg.ended());
  EXPECT_EQ(dlg.result(), IDOK);
  // The emulated unit is a gigabit one (identity byte 281 is 2).
  for (int p = 0; p < 32; ++p)
    EXPECT_EQ(Eerom(512 + 2 * p, 2), p >= 6 && p <= 8 ? kGigabit : kCopper) << p;
  ExpectFactoryAreas();
  EXPECT_EQ(core.last_control(), 1u);  // restarted out of the boot monitor
  EXPECT_FALSE(core.InBootMonitor(clock.Now()));
}

TEST_F(RecoverSwitch, WithoutItsIdentityEveryPortIsCopperAndTheDialogSaysSo) {
  core.knobs().failed_entries = {280};
  Open(1);
  RecoverNow();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Failed to obtain switch ID.",
                                               "Operation completed successfully."}));
  for (int p = 0; p < 32; ++p) EXPECT_EQ(Eerom(512 + 2 * p, 2), kCopper) << p;
  ExpectFactoryAreas();
  EXPECT_FALSE(dlg.ended());
  EXPECT_EQ(dlg.GetDlgItemText(CRecoverSwitchDlg::kStatusId), "Failed to obtain switch ID.");
  EXPECT_TRUE(dlg.IsWindowEnabled());
}

// The dialog's clock; the long wait after the restart is where the switch is lost.
class CWatchedClock : public fw::IClock {
 public:
  CWatchedClock(fw::IClock& inner, std::function<void(std::uint32_t)> onWait)
      : m_inner(inner), m_onWait(std::move(onWait)) {}
  std::uint64_t Now() override { return m_inner.Now(); }
  void Wait(std::uint32_t ms) override {
    m_onWait(ms);
    m_inner.Wait(ms);
  }

 private:
  fw::IClock& m_inner;
  std::function<void(std::uint32_t)> m_onWait;
};

// The lines a text control shows.
QStringList ShownLines(QWidget* w) {
  auto* label = qobject_cast<QLabel*>(w);
  if (!label) return {};
  const QString text = QString(label->text()).replace('\n', QChar::LineSeparator);
  QTextLayout layout(text, label->font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label->contentsRect().width());
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// A failed attempt stays on the status line, the address whole on one line,
// until the next attempt starts. The control the attempt was started from
// has the keys again after it, and shows it.
TEST_F(RecoverSwitch, ASwitchThatNeverEntersItsBootMonitorIsAFailure) {
  core.knobs().drop_all = true;
  Open(1);
  fwtest::Activate(dlg.widget());
  dlg.m_devices.SetFocus();
  QTest::keyClick(dlg.widget()->windowHandle(), Qt::Key_Return);
  EXPECT_TRUE(fwtest::FocusShows(dlg.m_devices.widget()));
  const std::string told =
      "Unable to initiate communications with a switch using MAC address <02:4B:33:10:00:07>";
  EXPECT_EQ(Texts(), std::vector<std::string>{told});
  EXPECT_FALSE(dlg.ended());
  QWidget* status = dlg.GetDlgItem(CRecoverSwitchDlg::kStatusId)->widget();
  EXPECT_TRUE(ShownLines(status).contains("<02:4B:33:10:00:07>"))
      << ShownLines(status).join('|').toStdString();
  EXPECT_TRUE(dlg.IsWindowEnabled());
  EXPECT_EQ(core.eerom(), before);

  std::string atStart = "-";
  CWatchedClock watched(clock, [&](std::uint32_t) {
    if (atStart == "-" && QThread::currentThread() == QCoreApplication::instance()->thread())
      atStart = dlg.GetDlgItemText(CRecoverSwitchDlg::kStatusId);
  });
  SetToolCommEnv(CToolCommEnv{&capture, &watched, &clock, nullptr});
  core.knobs().drop_all = false;
  RecoverNow();
  EXPECT_EQ(atStart, "");
}

// The switch does not answer, so the prompt asks for a power cycle. The user
// cycles the unit and yet presses Cancel, or Esc, on the prompt while the
// dialog runs modally: nothing more goes to the switch. The prompt is owned
// by the main window, which the dialog holds back, or by the dialog itself,
// disabled while it works.
TEST_F(RecoverSwitch, CancelOrEscOnThePowerCyclePromptSendsNothingMore) {
  CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, "", "Main", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  fwtest::Activate(main.widget());
  int mainClicks = 0;
  main.SetMessageHandler(WM_LBUTTONDOWN, [&](WPARAM, LPARAM) {
    ++mainClicks;
    return LRESULT(0);
  });
  auto ops = StartSwitchOperations(&main, 0);
  for (const bool esc : {false, true}) {
    CRecoverSwitchDlg modal(&main);
    modal.m_strMac = kMacText;
    if (esc)
      cswitchcomm::SetDefaultCyclePowerPromptFactory(
          [&modal] { return MakeOpsCyclePowerPrompt(&modal); });
    core.knobs().drop_all = true;
    core.SetBootMonitor(false);
    int seenAtCancel = -1;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      CCyclePowerDlg* prompt = fwtest::VisibleWindow<CCyclePowerDlg>();
      if (!prompt || seenAtCancel >= 0) return;
      // The keys go where the focus is: the prompt comes up with it.
      if (esc && QGuiApplication::focusWindow() != prompt->widget()->windowHandle()) return;
      core.knobs().drop_all = false;
      core.PowerCycle(clock.Now());
      seenAtCancel = core.requests_seen();
      fwtest::ClickThroughWindow(main.widget());  // held back by the dialog
      if (esc)
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
      else
        fwtest::ClickThroughWindow(prompt->GetDlgItem(IDCANCEL)->widget());
    });
    user.start(10);
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(fwtest::WaitFor([&] { return modal.IsWindowVisible(); }));
      modal.m_devices.SetCurSel(1);
      fwtest::ClickThroughWindow(modal.GetDlgItem(IDOK)->widget());
      if (!modal.ended()) modal.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_GE(seenAtCancel, 0) << "no prompt, or none with the focus";
    EXPECT_EQ(core.requests_seen(), seenAtCancel) << (esc ? "Esc" : "Cancel");
    EXPECT_TRUE(core.eerom() == before);
    EXPECT_TRUE(Texts().empty());
  }
  EXPECT_EQ(mainClicks, 0);
}

// The switch ignores the restart; the user cycles its power and clicks Cancel
// on the prompt while the NOP that finds the boot monitor is out, and the
// answer comes before the click is taken. The click still counts: each
// operation sends nothing more and tells neither success nor a switch failure.
TEST_F(RecoverSwitch, ACancelQueuedBehindTheBootMonitorsAnswerStopsEveryOperation) {
  int nopsAtCycle = -1, seenAtCancel = -1;
  CWatchedClock wire(clock, [&](std::uint32_t) {  // a NOP is out whenever the wire waits
    CCyclePowerDlg* prompt = fwtest::VisibleWindow<CCyclePowerDlg>();
    if (prompt && nopsAtCycle < 0) {
      core.PowerCycle(clock.Now());
      nopsAtCycle = core.request_log().nops;
    } else if (prompt && seenAtCancel < 0 && core.request_log().nops > nopsAtCycle) {
      seenAtCancel = core.requests_seen();
      fwtest::QueueClickThroughWindow(prompt->GetDlgItem(IDCANCEL)->widget());
    }
  });
  fw::ops_test::CLockedCapture segment(wire);
  segment.fake.AddDevice("veth1", "Segment B", Mac(0xA1, 0xEE));
  segment.fake.Attach("veth1", &core);
  SetToolCommEnv(CToolCommEnv{&segment, &clock, &clock, nullptr});
  cswitchcomm::SetDefaultCyclePowerPromptFactory([] { return MakeOpsCyclePowerPrompt(nullptr); });
  core.knobs().ignore_control = true;
  core.knobs().restart_ms = 0;
  core.knobs().delay_ms = 30;
  fw::ops_test::SetIdentity(core, 9, false, 1);
  const std::vector<std::uint8_t> image = core.eerom();
  fw::test::TempDir dir;
  std::ofstream(dir.file("ring_9_port.s19")) << "S104000000FB\nS9030000FC\n";
  (*profile).WriteProfileString("settings", "last fw file", dir.file("ring_9_port.s19"));
  CSwitchEntry entry;
  entry.SetMac(kMacText);
  CFirmwareUpdateDlg update;
  update.SetSwitch(&entry);
  CTestCommDlg testComm;
  const struct {
    CDialog& dialog;
    unsigned idd;
    int button;
    std::vector<std::string> told;
  } runs[] = {{dlg, CRecoverSwitchDlg::IDD, IDOK, {}},
              {update,
               CFirmwareUpdateDlg::IDD,
               IDOK,
               {"02:4b:33:10:00:07 The firmware load was cancelled.\n"}},
              {testComm, CTestCommDlg::IDD, CTestCommDlg::kEnterBootMonitorId, {}}};
  for (const auto& run : runs) {
    ASSERT_TRUE(run.dialog.Create(run.idd));
    run.dialog.ShowWindow(SW_SHOW);
  }
  static_cast<CListBox*>(testComm.GetDlgItem(CTestCommDlg::kDeviceListId))->SetCurSel(0);
  for (const auto& run : runs) {
    core.SetBootMonitor(false);
    nopsAtCycle = seenAtCancel = -1;
    messages->clear();
    fwtest::ClickThroughWindow(run.dialog.GetDlgItem(run.button)->widget());
    EXPECT_EQ(Texts(), run.told);
    EXPECT_GE(seenAtCancel, 0) << "no NOP after the power cycle";
    EXPECT_EQ(core.requests_seen(), seenAtCancel);
  }
  EXPECT_TRUE(dlg.ended());  // as after a recovery, without a word
  EXPECT_TRUE(core.eerom() == image);
  EXPECT_EQ(core.blocks_loaded(), 0);
  EXPECT_EQ(testComm.GetDlgItemText(CTestCommDlg::kErrorsId),
            "Errors:--------------\r\nff:ff:ff:ff:ff:ff The boot monitor entry was cancelled.\r\n");
  cswitchcomm::SetDefaultCyclePowerPromptFactory({});
}

TEST_F(RecoverSwitch, ASwitchThatDoesNotComeBackLeavesTheDialogOpen) {
  CWatchedClock watched(clock, [&](std::uint32_t ms) {
    if (ms == CRecoverSwitchDlg::kRestartWaitMs) core.knobs().drop_all = true;
  });
  SetToolCommEnv(CToolCommEnv{&capture, &watched, &clock, nullptr});
  Open(1);
  RecoverNow();
  const std::string told =
      "The settings have been written to the switch but the switch has not responded since "
      "reboot.";
  EXPECT_EQ(Texts(), std::vector<std::string>{told});
  ExpectFactoryAreas();
  EXPECT_FALSE(dlg.ended());
  EXPECT_EQ(dlg.GetDlgItemText(CRecoverSwitchDlg::kStatusId), told);
}

// The dialog takes no input while it works, and its buttons look it, yet its
// status line reads as when it is idle: through the long wait after the
// restart the user sees it.
TEST_F(RecoverSwitch, WhileItWorksTheStatusLineReadsAsUsual) {
  QImage working, button;
  CWatchedClock watched(clock, [&](std::uint32_t ms) {
    if (ms != CRecoverSwitchDlg::kRestartWaitMs) return;
    EXPECT_FALSE(dlg.IsWindowEnabled());
    working = dlg.GetDlgItem(CRecoverSwitchDlg::kStatusId)->widget()->grab().toImage();
    button = dlg.GetDlgItem(IDOK)->widget()->grab().toImage();
  });
  SetToolCommEnv(CToolCommEnv{&capture, &watched, &clock, nullptr});
  Open(1);
  RecoverNow();
  ASSERT_FALSE(working.isNull());
  EXPECT_TRUE(dlg.IsWindowEnabled());
  dlg.SetDlgItemText(CRecoverSwitchDlg::kStatusId, "Resetting switch...");
  EXPECT_TRUE(dlg.GetDlgItem(CRecoverSwitchDlg::kStatusId)->widget()->grab().toImage() == working);
  dlg.GetDlgItem(IDOK)->EnableWindow(false);
  EXPECT_TRUE(dlg.GetDlgItem(IDOK)->widget()->grab().toImage() == button);
}

TEST_F(RecoverSwitch, RefusedWritesAreShownWithTheSwitchesWords) {
  core.knobs().boot_monitor_writes = false;
  Open(1);
  RecoverNow();
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(Texts()[0].rfind("02:4b:33:10:00:07 ", 0), 0u) << Texts()[0];
  EXPECT_FALSE(dlg.ended());
  EXPECT_EQ(core.last_control(), 1u);  // only the restart into the boot monitor
}

TEST_F(RecoverSwitch, NothingIsSentWithoutADeviceOrAnAddress) {
  fw::ops_test::CLockedCapture empty(clock);
  SetToolCommEnv(CToolCommEnv{&empty, &clock, &clock, nullptr});
  Open(0);
  EXPECT_EQ(dlg.m_devices.GetCount(), 0);
  RecoverNow();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Please select an interface."});
  EXPECT_FALSE(dlg.ended());
  EXPECT_TRUE(dlg.DestroyWindow());

  // A text that is no full address would have sent the image to every switch.
  messages->clear();
  SetToolCommEnv(CToolCommEnv{&capture, &clock, &clock, nullptr});
  dlg.m_strMac = "10:00:07";
  Open(1);
  RecoverNow();
  EXPECT_EQ(Texts(), std::vector<std::string>{
                         "Unable to initiate communications with a switch using MAC address "
                         "<10:00:07>"});
  EXPECT_TRUE(capture.fake.sent.empty());
  EXPECT_EQ(core.requests_seen(), 0);
}

// The recovery runs to each outcome a switch can give, in every language:
// the status line fits at every step and at the end.
TEST_F(RecoverSwitch, EveryStepAndOutcomeFitsInEveryLanguage) {
  std::unique_ptr<CRecoverSwitchDlg> shown;
  std::vector<std::string> cut, steps;
  auto look = [&] {
    if (!shown || !shown->IsWindow()) return;
    steps.push_back(shown->GetDlgItemText(CRecoverSwitchDlg::kStatusId));
    for (const std::string& c : fwtest::TextsThatDoNotFit(shown->widget()))
      if (std::find(cut.begin(), cut.end(), c) == cut.end()) cut.push_back(c);
  };
  bool lostAfterRestart = false;
  // Each wait of the dialog's own thread shows the step it is at.
  CWatchedClock watched(clock, [&](std::uint32_t ms) {
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) return;
    look();
    if (ms == CRecoverSwitchDlg::kRestartWaitMs && lostAfterRestart) core.knobs().drop_all = true;
  });
  fw::ops_test::CLockedCapture noDevices(clock);
  const std::function<void()> outcomes[] = {
      [] {},                                         // recovered
      [&] { core.knobs().failed_entries = {280}; },  // no identity
      [&] { core.knobs().drop_all = true; },         // no boot monitor
      [&] { lostAfterRestart = true; },              // gone after the restart
      [&] {                                          // nothing to send through
        SetToolCommEnv(CToolCommEnv{&noDevices, &watched, &clock, nullptr});
      }};
  fwtest::InEachLanguage([&](const char* language) {
    for (const auto& outcome : outcomes) {
      core.knobs().drop_all = false;
      core.knobs().failed_entries.clear();
      lostAfterRestart = false;
      SetToolCommEnv(CToolCommEnv{&capture, &watched, &clock, nullptr});
      outcome();
      shown = std::make_unique<CRecoverSwitchDlg>();
      shown->m_strMac = kMacText;
      ASSERT_TRUE(shown->Create(CRecoverSwitchDlg::IDD));
      shown->ShowWindow(SW_SHOW);
      if (shown->m_devices.GetCount() > 1) shown->m_devices.SetCurSel(1);
      QTest::mouseClick(shown->GetDlgItem(IDOK)->widget(), Qt::LeftButton);
      look();
      if (shown->IsWindow()) {
        EXPECT_TRUE(shown->DestroyWindow());
      }
      shown.reset();
    }
    EXPECT_TRUE(cut.empty()) << language << ": " << cut.size() << " cut:" << fwtest::Listed(cut);
    cut.clear();
    messages->clear();
  });
  // The steps were seen on the way, not only the outcomes.
  EXPECT_NE(std::find(steps.begin(), steps.end(), "Resetting switch..."), steps.end())
      << ::testing::PrintToString(steps);
}

TEST_F(RecoverSwitch, HelpAsksForTheDialogsTopic) {
  fw::ScopedHelpService help;
  Open(0);
  QTest::mouseClick(dlg.GetDlgItem(CRecoverSwitchDlg::kHelpId)->widget(), Qt::LeftButton);
  EXPECT_EQ(help->requests(), std::vector<unsigned>{0x2009C});
}

}  // namespace

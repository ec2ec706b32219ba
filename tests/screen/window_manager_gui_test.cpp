// Under a real window manager (openbox on the virtual server): the cycle
// power prompt of Recover Switch stays above the dialog when the user clicks
// the dialog or the main window, so its Cancel stays in reach.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <tuple>

#include "app/recoverswitchdlg.h"
#include "gui_helpers.h"
#include "platform/message.h"
#include "screen_env.h"
#include "screen_server.h"
#include "shell/switchopswindows.h"
#include "tests/unit/switch/ops_fixture.h"
#include "tools/cyclepowerdlg.h"
#include "tools/toolcomm.h"

namespace {

using fwtest::WaitFor;

QString RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  WaitFor([&] { return p.state() == QProcess::NotRunning; }, 5000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString RootProperty(const char* name) {
  return RunTool("xprop", {"-root", "-notype", name});
}

// The managed windows, from the bottom.
QList<WId> Stacking() {
  QList<WId> ids;
  for (const auto& m :
       QRegularExpression("0x[0-9a-f]+").globalMatch(RootProperty("_NET_CLIENT_LIST_STACKING")))
    ids << m.captured().toULongLong(nullptr, 16);
  return ids;
}

// The manager handles its events in order: once it has carried out a
// request sent after a click (a new number of desktops), it has handled
// the click too. A request that comes while it starts may be undone by its
// start: it is asked again.
bool ManagerCaughtUp() {
  static int desktops = 4;
  desktops = desktops == 4 ? 5 : 4;
  const QString wanted = " " + QString::number(desktops);
  for (int tries = 0; tries < 10; ++tries) {
    RunTool("xdotool", {"set_num_desktops", QString::number(desktops)});
    if (WaitFor([&] { return RootProperty("_NET_NUMBER_OF_DESKTOPS").trimmed().endsWith(wanted); },
                1000))
      return true;
  }
  return false;
}

QStringList ClickAt(QWidget* w, QPoint at = {5, 5}) {
  const QPoint global = w->mapToGlobal(at);
  return {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"};
}

TEST(WindowManagerOnScreen, ThePowerCyclePromptStaysAboveTheDialogAndItsCancelWorks) {
  if (fwscreen::Display().empty()) GTEST_SKIP() << "no virtual X server (Xvfb) on this machine";
  for (const char* tool : {"openbox", "xdotool", "xprop"})
    if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << "no " << tool;
  QProcess wm;
  wm.start("openbox", {"--sm-disable"});
  const auto stopWm = qScopeGuard([&] { fwscreen::StopVirtualServer(wm); });
  // Up once it answers: windows mapped during its start may be left alone.
  ASSERT_TRUE(
      WaitFor([] { return RootProperty("_NET_SUPPORTING_WM_CHECK").contains("0x"); }, 10000) &&
      ManagerCaughtUp())
      << "openbox did not start";

  fw::ops_test::ScopedProfile profile;
  fw::ScopedMessageSink messages;
  fw::ops_test::CLockedClock clock;
  fw::ops_test::CLockedCapture capture(clock);
  fw::emu::CSwitchCore core(fw::ops_test::Mac(0x07), 9);
  capture.fake.AddDevice("veth0", "Segment A", fw::ops_test::Mac(0xA0, 0xEE));
  capture.fake.Attach("veth0", &core);
  core.knobs().drop_all = true;  // the switch does not answer the restart
  const auto before = core.eerom();
  SetToolCommEnv(CToolCommEnv{&capture, &clock, &clock, nullptr});

  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, "", "Main", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
                            CRect(40, 40, 840, 640), nullptr, 0));
  auto ops = StartSwitchOperations(&main, 0);
  CRecoverSwitchDlg dlg(&main);
  dlg.m_strMac = "02:4B:33:10:00:07";

  auto mapped = [](QWidget* w) {
    return w && w->isVisible() && w->windowHandle()->isExposed() && Stacking().contains(w->winId());
  };
  int step = 0, prompt = -1, dialog = -1, mainPlace = -1;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (step == 0 && mapped(dlg.widget())) {
      step = 1;
      // Not waited for: the recovery runs in the click's handler.
      QProcess::startDetached("xdotool", ClickAt(dlg.GetDlgItem(IDOK)->widget()));
    } else if (step == 1) {
      CCyclePowerDlg* shown = fwtest::VisibleWindow<CCyclePowerDlg>();
      if (!shown || !mapped(shown->widget()) || !ManagerCaughtUp()) return;
      step = 2;
      // Clicks on a point of each window that the one in front leaves free.
      for (const auto& [w, front, at] : {std::tuple{dlg.widget(), shown->widget(), QPoint(5, 5)},
                                         std::tuple{main.widget(), dlg.widget(), QPoint(10, 10)}}) {
        EXPECT_FALSE(front->frameGeometry().contains(w->mapToGlobal(at)));
        RunTool("xdotool", ClickAt(w, at));
        EXPECT_TRUE(ManagerCaughtUp());
      }
      const QList<WId> stack = Stacking();
      prompt = stack.indexOf(shown->widget()->winId());
      dialog = stack.indexOf(dlg.widget()->winId());
      mainPlace = stack.indexOf(main.widget()->winId());
      RunTool("xdotool", ClickAt(shown->GetDlgItem(IDCANCEL)->widget()));
      step = 3;
    }
  });
  user.start(50);
  // A prompt the click did not reach is cancelled all the same, well before
  // it gives up by itself.
  bool stuck = false;
  QTimer::singleShot(15000, [&] {
    stuck = true;
    if (CCyclePowerDlg* shown = fwtest::VisibleWindow<CCyclePowerDlg>())
      shown->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    else if (!dlg.ended() && dlg.IsWindow())
      dlg.EndDialog(IDABORT);
  });
  const auto result = dlg.DoModal();
  user.stop();
  EXPECT_EQ(step, 3) << "the prompt never came up";
  EXPECT_FALSE(stuck) << "Cancel on the prompt did not end the recovery";
  EXPECT_GT(prompt, dialog) << "the dialog was raised over the prompt";
  EXPECT_GT(prompt, mainPlace);
  // Cancel on the prompt ends the recovery at once, with nothing written.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(core.eerom(), before);
  EXPECT_TRUE(messages->messages().empty());
  SetToolCommEnv(CToolCommEnv{});
  ops.reset();
  EXPECT_TRUE(main.DestroyWindow());
  fwtest::Drain();
}

}  // namespace

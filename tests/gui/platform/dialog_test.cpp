/*
 * Tests the Qt-backed dialog layer against a resource script that a scoped bundle loads. That
 * script holds one string and two templates. Each test builds a dialog from a template, either
 * modelessly with Create or modally with DoModal. Modal tests queue their actions with WhenModal
 * so that the actions run inside DoModal's own loop. Other tests cover the message pump that lets
 * only one window have input, message boxes raised from a worker thread or while dialogs nest, and
 * the file-dialog service with its filter conversion. Message sinks and the file service are
 * replaced only in the tests that need them and are set back at the end.
 */
#include "platform/gui/dialog.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <thread>

#include "gui_helpers.h"
#include "platform/gui/pump.h"
#include "platform/gui/qtmessagesink.h"
#include "platform/gui/services.h"

namespace {

using fwtest::WaitFor;

// String 61712 is the text a failed integer exchange reports, as DataExchangeRoundTrip checks.
// Template 500 is the full form, and template 501 is a small prompt with one label and Cancel.
const char* const kScript = R"(
STRINGTABLE
BEGIN
    61712, "Please enter an integer."
END

500 DIALOGEX 0, 0, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Test Dialog"
FONT 8, "MS Shell Dlg"
BEGIN
    LTEXT           "Name:", IDC_STATIC, 7, 7, 40, 8
    EDITTEXT        1001, 50, 5, 100, 14, ES_AUTOHSCROLL
    EDITTEXT        1002, 50, 22, 40, 14, ES_NUMBER
    AUTOCHECKBOX    "Enabled", 1003, 7, 40, 60, 10
    AUTORADIOBUTTON "One", 1004, 7, 55, 40, 10, WS_GROUP
    AUTORADIOBUTTON "Two", 1005, 50, 55, 40, 10
    COMBOBOX        1006, 100, 40, 80, 60, CBS_DROPDOWNLIST | WS_VSCROLL
    CTEXT           "status", 1007, 7, 68, 186, 8, SS_CENTERIMAGE
    DEFPUSHBUTTON   "OK", IDOK, 90, 80, 50, 14
    PUSHBUTTON      "Cancel", IDCANCEL, 143, 80, 50, 14
END

501 DIALOG 0, 0, 100, 40
STYLE WS_POPUP | WS_CAPTION
CAPTION "Prompt"
BEGIN
    LTEXT "", 1027, 5, 5, 90, 10
    PUSHBUTTON "Cancel", IDCANCEL, 25, 20, 50, 14
END
)";

// The members start at the values the exchange puts into the controls: radio 1 checks the group's
// second button (1005), and choice 2 selects "blue".
class FormDlg : public CDialog {
 public:
  FormDlg() : CDialog(500) {}
  std::string name = "initial";
  int number = 5;
  int enabled = 1;
  int radio = 1;
  int choice = 2;
  bool endInInit = false;
  int inits = 0;

 protected:
  // The items are added before the base OnInitDialog runs the exchange, so that the index 2 it
  // sets has an item to select.
  bool OnInitDialog() override {
    ++inits;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(1006));
    for (const char* s : {"red", "green", "blue"}) combo->AddString(s);
    CDialog::OnInitDialog();
    // This ends after the base init, so DoModal must return 77 without ever showing the dialog.
    if (endInInit) EndDialog(77);
    return true;
  }
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 1001, name);
    DDX_Text(dx, 1002, number);
    DDX_Check(dx, 1003, enabled);
    DDX_Radio(dx, 1004, radio);
    DDX_CBIndex(dx, 1006, choice);
  }
};

class DialogTest : public ::testing::Test {
 protected:
  // A script that failed to load would make every template lookup fail, so the test stops here
  // with the bundle's error.
  void SetUp() override { ASSERT_TRUE(m_bundle.ok()) << m_bundle.error(); }
  // Drains events a test left queued, such as WhenModal timers, so they cannot fire inside the
  // next test.
  void TearDown() override { fwtest::Drain(); }
  fwtest::ScopedBundle m_bundle{kScript};
};

// Runs f once the modal loop of the next dialog is running.
void WhenModal(std::function<void(QDialog*)> f) {
  // A zero-delay timer fires only once an event loop dispatches, which here is the DoModal loop
  // the caller enters next. If no modal dialog appears within 2000 ms, f receives nullptr.
  QTimer::singleShot(0, [f] {
    fwtest::WaitFor(
        [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; }, 2000);
    f(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
  });
}

// Dialog units scale with the dialog font: the 200 x 100 template must give the same client size
// as mapping that rect by hand.
TEST_F(DialogTest, TemplateBuildsControlsInDialogUnits) {
  FormDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  EXPECT_EQ(dlg.GetWindowText(), "Test Dialog");
  CRect client;
  dlg.GetClientRect(&client);
  CRect expect(0, 0, 200, 100);
  dlg.MapDialogRect(&expect);
  EXPECT_EQ(client, expect);
  // Edit 1001 sits at x 50, y 5 and is 100 x 14 units, so its rect is (50, 5, 150, 19) before
  // mapping.
  CRect dlu(50, 5, 150, 19);
  dlg.MapDialogRect(&dlu);
  CWnd* edit = dlg.GetDlgItem(1001);
  ASSERT_NE(edit, nullptr);
  EXPECT_NE(dynamic_cast<CEdit*>(edit), nullptr);
  EXPECT_EQ(CRect::FromQt(edit->widget()->geometry()), dlu);
  EXPECT_NE(dynamic_cast<CButton*>(dlg.GetDlgItem(IDOK)), nullptr);
  EXPECT_NE(dynamic_cast<CComboBox*>(dlg.GetDlgItem(1006)), nullptr);
  // The DEFPUSHBUTTON entry makes IDOK the default ID.
  EXPECT_EQ(dlg.GetDefID(), IDOK);
  // Every control has the dialog's font.
  EXPECT_EQ(edit->GetFont(), dlg.dialogFont());
  // CTEXT gives horizontal centring and SS_CENTERIMAGE gives vertical centring.
  auto* label = qobject_cast<QLabel*>(dlg.GetDlgItem(1007)->widget());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(label->alignment() & Qt::AlignVCenter);
}

TEST_F(DialogTest, DataExchangeRoundTrip) {
  FormDlg dlg;
  ASSERT_TRUE(dlg.Create(500));
  // OnInitDialog put the members into the controls.
  EXPECT_EQ(dlg.GetDlgItemText(1001), "initial");
  EXPECT_EQ(dlg.GetDlgItemText(1002), "5");
  EXPECT_EQ(dlg.IsDlgButtonChecked(1003), BST_CHECKED);
  EXPECT_EQ(dlg.IsDlgButtonChecked(1005), BST_CHECKED);
  EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(1006))->GetCurSel(), 2);

  dlg.SetDlgItemText(1001, "changed");
  dlg.SetDlgItemText(1002, "42");
  dlg.CheckDlgButton(1003, BST_UNCHECKED);
  // Checking the group's first button reads back as radio index 0.
  dlg.CheckRadioButton(1004, 1005, 1004);
  static_cast<CComboBox*>(dlg.GetDlgItem(1006))->SetCurSel(0);
  ASSERT_TRUE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.name, "changed");
  EXPECT_EQ(dlg.number, 42);
  EXPECT_EQ(dlg.enabled, 0);
  EXPECT_EQ(dlg.radio, 0);
  EXPECT_EQ(dlg.choice, 0);

  // A bad number fails the exchange with a message and keeps the member.
  fw::ScopedMessageSink sink;
  // "4x" does not parse as an integer, so the member keeps 42 and exactly one message goes to the
  // sink.
  dlg.SetDlgItemText(1002, "4x");
  EXPECT_FALSE(dlg.UpdateData(true));
  EXPECT_EQ(dlg.number, 42);
  ASSERT_EQ(sink->count(), 1u);
  EXPECT_EQ(sink->messages()[0].text, "Please enter an integer.");
}

TEST_F(DialogTest, EndDialogDuringInitReturnsAtOnce) {
  FormDlg dlg;
  dlg.endInInit = true;
  bool shown = false;
  QTimer probe;
  // The 1 ms probe records any modal widget at all, so a dialog that flashed up even briefly would
  // set shown.
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget()) shown = true;
  });
  probe.start(1);
  EXPECT_EQ(dlg.DoModal(), 77);
  EXPECT_EQ(dlg.inits, 1);
  EXPECT_FALSE(shown);
  EXPECT_FALSE(dlg.IsWindow());
}

TEST_F(DialogTest, ModalRunEndsWithOkAfterValidation) {
  FormDlg dlg;
  WhenModal([&](QDialog* d) {
    ASSERT_NE(d, nullptr);
    dlg.SetDlgItemText(1001, "typed");
    QTest::mouseClick(dlg.GetDlgItem(IDOK)->widget(), Qt::LeftButton);
  });
  // OK returns IDOK only after its exchange has copied the typed text into name.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.name, "typed");
  EXPECT_FALSE(dlg.IsWindow());
  // It can run again.
  WhenModal([&](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Every DoModal runs OnInitDialog again, so two runs give two inits.
  EXPECT_EQ(dlg.inits, 2);
}

TEST_F(DialogTest, EnterGoesToTheDefaultButtonAndCloseBoxCancels) {
  FormDlg dlg;
  WhenModal([&](QDialog* d) {
    // The focus is on the check box, not on a button, yet Return still reaches the default button
    // IDOK.
    dlg.GetDlgItem(1003)->SetFocus();
    QTest::keyClick(d, Qt::Key_Return);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Closing through the window's close box counts as Cancel.
  WhenModal([&](QDialog* d) { d->close(); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogTest, BoundControlTakesTheTemplatesPlace) {
  class Marked : public CStatic {};
  class Dlg : public CDialog {
   public:
    // Binding happens before Create, so the template's control 1027 is built as this member object
    // and not as a fresh one.
    Dlg() : CDialog(501) { BindControl(1027, status); }
    Marked status;
  } dlg;
  ASSERT_TRUE(dlg.Create(501));
  EXPECT_EQ(dlg.GetDlgItem(1027), &dlg.status);
  EXPECT_TRUE(dlg.status.IsWindow());
  dlg.SetDlgItemText(1027, "hello");
  EXPECT_EQ(dlg.status.GetWindowText(), "hello");
  // Late subclassing (DDX_Control) takes over an existing control.
  CButton cancel;
  // Subclassing after creation replaces the mapping of IDCANCEL with the caller's CButton.
  EXPECT_TRUE(cancel.SubclassDlgItem(IDCANCEL, &dlg));
  EXPECT_EQ(dlg.GetDlgItem(IDCANCEL), &cancel);
  // Destroying the dialog also destroys both the bound and the subclassed control.
  EXPECT_TRUE(dlg.DestroyWindow());
  EXPECT_FALSE(dlg.status.IsWindow());
  EXPECT_FALSE(cancel.IsWindow());
}

TEST_F(DialogTest, MissingTemplateFails) {
  // The script has no template 999, so DoModal reports -1 and Create reports false.
  CDialog dlg(999);
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_FALSE(dlg.Create(999));
}

class PromptDlg : public CDialog {
 public:
  PromptDlg() : CDialog(501) {}
  int cancels = 0;

 protected:
  // Counts the cancels and then still ends the dialog through the base.
  void OnCancel() override {
    ++cancels;
    CDialog::OnCancel();
  }
};

TEST_F(DialogTest, PumpLetsOnlyTheAllowedWindowHaveInput) {
  QWidget other;
  other.resize(100, 50);
  auto* otherButton = new QPushButton("other", &other);
  otherButton->resize(80, 30);
  int otherClicks = 0;
  QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
  other.show();

  PromptDlg prompt;
  ASSERT_TRUE(prompt.Create(501));
  prompt.ShowWindow(SW_SHOW);
  QWidget* cancel = prompt.GetDlgItem(IDCANCEL)->widget();

  // Timers and posted messages of other windows wait for the pump to end.
  CWnd bystander;
  ASSERT_TRUE(bystander.Create("", "", 0, CRect(0, 0, 10, 10), nullptr, 0));
  int posted = 0;
  bystander.SetMessageHandler(WM_USER + 1, [&](WPARAM, LPARAM) {
    ++posted;
    return LRESULT(0);
  });

  int blocks = 0;
  auto* dispatcher = QAbstractEventDispatcher::instance();
  auto conn =
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] { ++blocks; });
  // The timer fires 20 ms into the 200 ms pump. It posts to the bystander, clicks outside the
  // prompt, and then clicks the prompt's Cancel.
  QTimer::singleShot(20, [&] {
    EXPECT_TRUE(bystander.PostMessage(WM_USER + 1));
    QTest::mouseClick(otherButton, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
  });
  int over = fw::PumpMessagesFor(200, &prompt);
  QObject::disconnect(conn);
  EXPECT_GE(over, 0);
  // The outside click must be discarded, not queued for later, so it also stays at 0 after the
  // drain below.
  EXPECT_EQ(otherClicks, 0);  // dropped, not delayed
  EXPECT_EQ(prompt.cancels, 1);
  EXPECT_EQ(posted, 0);
  // The loop slept between events instead of spinning.
  EXPECT_LT(blocks, 100);
  EXPECT_GE(blocks, 1);
  // The message posted during the pump is delivered only after the pump returns.
  ASSERT_TRUE(WaitFor([&] { return posted == 1; }));
  fwtest::Drain();
  EXPECT_EQ(otherClicks, 0);
  // After the pump, input flows again.
  QTest::mouseClick(otherButton, Qt::LeftButton);
  EXPECT_EQ(otherClicks, 1);
}

TEST_F(DialogTest, PumpOfZeroReturnsWithoutDispatching) {
  CWnd w;
  ASSERT_TRUE(w.Create("", "", 0, CRect(0, 0, 10, 10), nullptr, 0));
  int got = 0;
  w.SetMessageHandler(WM_USER, [&](WPARAM, LPARAM) {
    ++got;
    return LRESULT(0);
  });
  EXPECT_TRUE(w.PostMessage(WM_USER));
  // A zero duration returns 0 at once, and the posted message stays queued until the drain.
  EXPECT_EQ(fw::PumpMessagesFor(0, &w), 0);
  EXPECT_EQ(got, 0);
  fwtest::Drain();
  EXPECT_EQ(got, 1);
}

TEST_F(DialogTest, MessageBoxFromWorkerNeverBlocksIt) {
  fw::CQtMessageSink sink;
  fw::IMessageSink* previous = fw::MessageSink();
  fw::SetMessageSink(&sink);
  int answer = 0;
  // The worker finishes while the GUI thread is not even looking.
  const QString title = "Laden der Konfiguration abgeschlossen";
  std::thread worker(
      [&] { answer = MessageBoxCaption("Failed to open eth9", title.toStdString(), MB_YESNO); });
  // The join happens before the GUI thread processes any event. If the box call on the worker
  // waited for the GUI thread, this join would never return.
  worker.join();
  EXPECT_EQ(answer, IDNO);
  // The worker gets an immediate negative answer for each style: No for MB_YESNO, OK for MB_OK,
  // Cancel for MB_OKCANCEL.
  EXPECT_EQ(fw::CQtMessageSink::WorkerAnswer(MB_OK), IDOK);
  EXPECT_EQ(fw::CQtMessageSink::WorkerAnswer(MB_OKCANCEL), IDCANCEL);
  QMessageBox* box = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
    return box != nullptr;
  }));
  EXPECT_EQ(box->text(), "Failed to open eth9");
  // The box appears later on the GUI thread and is not modal.
  EXPECT_FALSE(box->isModal());
  // Wide enough for the whole title beside a title bar's icon and buttons.
  QFont bold = QApplication::font("QMdiSubWindowTitleBar");
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // The width must cover the bold title's advance plus four line heights, leaving room for the
  // title bar's icon and buttons.
  EXPECT_GE(box->width(), fm.horizontalAdvance(title) + 4 * fm.height());
  box->close();
  fw::SetMessageSink(previous);
}

// An operation's window, owned by the main window, comes and goes while a
// dialog of the main window runs: the dialog stays active (the blocked main
// window cannot take the activation) and owns the next box. One shown while
// a dialog runs inside that dialog belongs to the inner one, and to the outer
// one once the inner one has ended.
TEST_F(DialogTest, AnOwnedWindowGoingWhileADialogRunsLeavesTheDialogActive) {
  fw::CQtMessageSink boxes;
  fw::IMessageSink* previous = fw::MessageSink();
  fw::SetMessageSink(&boxes);
  CWnd main;
  ASSERT_TRUE(
      main.CreateEx(0, "", "Main", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  fwtest::Activate(main.widget());
  CDialog dlg(500, &main);
  QWidget *running = nullptr, *activeAfter = nullptr, *boxOwner = nullptr;
  QWindow *outerWindow = nullptr, *ownerInside = nullptr, *innerWindow = nullptr,
          *ownerAfter = nullptr;
  WhenModal([&](QDialog* d) {
    running = d;
    outerWindow = d->windowHandle();
    // The operation window is activated and destroyed at once. The activation must fall back to
    // the running dialog, because the main window is blocked by the modal.
    CDialog operation(501, &main);
    if (operation.Create(501, &main)) {
      operation.ShowWindow(SW_SHOW);
      fwtest::Activate(operation.widget());  // as a window manager does with a new window
      (void)operation.DestroyWindow();
    }
    fwtest::Drain();
    activeAfter = QApplication::activeWindow();
    // This is queued before AfxMessageBox, so it runs inside the box's loop, records the box's
    // parent, and answers No.
    QTimer::singleShot(0, [&] {
      QMessageBox* box = nullptr;
      WaitFor(
          [&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); });
      if (!box) return;
      boxOwner = box->parentWidget();
      box->button(QMessageBox::No)->click();
    });
    (void)AfxMessageBox("Go on?", MB_YESNO);

    // later is owned by main but shown while inner runs, so its transient parent must be inner's
    // window. Once inner has ended, it must be the outer dialog's window.
    CDialog later(501, &main);
    CDialog inner(500, &dlg);
    WhenModal([&](QDialog* d) {
      innerWindow = d->windowHandle();
      if (later.Create(501, &main)) {
        later.ShowWindow(SW_SHOW);
        ownerInside = later.widget()->windowHandle()->transientParent();
      }
      inner.EndDialog(IDCANCEL);
    });
    (void)inner.DoModal();
    // The visibility check keeps a failed Create from being dereferenced.
    if (later.IsWindowVisible()) ownerAfter = later.widget()->windowHandle()->transientParent();
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(activeAfter, running);
  EXPECT_EQ(boxOwner, running);
  EXPECT_EQ(ownerInside, innerWindow);
  EXPECT_EQ(ownerAfter, outerWindow);
  // Once the outer dialog ends, the main window is active again.
  EXPECT_EQ(QApplication::activeWindow(), main.widget());
  fw::SetMessageSink(previous);
}

TEST_F(DialogTest, FileDialogsGoThroughTheService) {
  fw::CScriptedFileDialogService scripted;
  fw::SetFileDialogService(&scripted);
  // The queued answer has no extension, so the save dialog appends the default "zcf". The initial
  // path is split into a directory and a file name for the request.
  scripted.QueueAnswer("/tmp/project");
  CFileDialog save(false, "zcf", "/home/u/old.zcf", OFN_OVERWRITEPROMPT,
                   "Project Files (*.zcf)|*.zcf|All Files (*.*)|*.*||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_EQ(save.GetPathName(), "/tmp/project.zcf");
  EXPECT_EQ(save.GetFileExt(), "zcf");
  ASSERT_EQ(scripted.requests().size(), 1u);
  EXPECT_EQ(scripted.requests()[0].initialDir, "/home/u");
  EXPECT_EQ(scripted.requests()[0].fileName, "old.zcf");
  CFileDialog open(true);
  EXPECT_EQ(open.DoModal(), IDCANCEL);  // nothing queued: cancelled
  fw::SetFileDialogService(nullptr);
  // Pairs are split on '|', and ';' between patterns becomes a space. A description gains the
  // bracketed patterns only when it does not already contain them, so "Text" becomes "Text (*.txt
  // *.csv)".
  EXPECT_EQ(fw::QtFilterFromPairs("Project Files (*.zcf)|*.zcf|Text|*.txt;*.csv||"),
            "Project Files (*.zcf);;Text (*.txt *.csv)");
  // As the string tables write it: each pattern is shown once.
  EXPECT_EQ(fw::QtFilterFromPairs("Project Files (*.zcf) | *.zcf |All files (*.*) | *.* ||"),
            "Project Files (*.zcf);;All files (*.*)");
}

}  // namespace

// The lists of the whole program after an edit the project refused: the real
// message box is shown and answered with a click, and the list goes on
// taking clicks and names. Keys and clicks go through the main window.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/qtmessagesink.h"
#include "platform/gui/services.h"
#include "shell_fixture.h"
#include "tools/configlistgrid.h"
#include "tools/switchlistgrid.h"

namespace fwtest {
namespace {

class RefusedEdit : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The real boxes, clicked like a user does.
    fw::SetMessageSink(&m_realBoxes);
    ASSERT_TRUE(Start());
    ASSERT_EQ(Doc()->AddNewConfig("Plant A"), 0);
    ASSERT_GE(Doc()->AddNewConfig("Plant B"), 0);
    Drain();
  }
  void TearDown() override {
    ShellTest::TearDown();
    fw::SetMessageSink(&*m_messages);
  }

  QWindow* Window() { return Frame()->widget()->windowHandle(); }
  QPoint InWindow(CSheetGridCtrl& g, int col, int row) {
    return CellsOf(g)->mapTo(Frame()->widget(), Centre(g, col, row));
  }
  void ClickAt(CSheetGridCtrl& g, int col, int row) {
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, InWindow(g, col, row));
    Drain();
  }
  void DoubleClickAt(CSheetGridCtrl& g, int col, int row) {
    QTest::mouseDClick(Window(), Qt::LeftButton, Qt::NoModifier, InWindow(g, col, row));
    Drain();
  }
  void Type(const QString& text) {
    for (QChar c : text) QTest::keyClick(Window(), c.toLatin1());
    Drain();
  }
  // Runs the input while one message box is expected: the box is found from
  // a timer, its text kept and its OK button clicked (a second one too).
  std::string AnswerBoxWithClick(const std::function<void()>& input) {
    std::string text;
    int boxes = 0;
    QPointer<QMessageBox> last;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
      if (box == last || !ok || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
      last = box;
      if (boxes++ == 0) text = box->text().toStdString();
      QTest::mouseClick(box->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                        ok->mapTo(box, ok->rect().center()));
    });
    poll.start(50);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    guard.start(15000);
    input();
    WaitFor([&] { return boxes > 0 && !QApplication::activeModalWidget(); }, 10000);
    Drain();
    EXPECT_GT(boxes, 0) << "no message box came up";
    EXPECT_LE(boxes, 1) << "the refusal was told twice";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box took no click";
    return text;
  }
  std::string PressAndClickOk(Qt::Key key) {
    return AnswerBoxWithClick([&] { QTest::keyClick(Window(), key); });
  }
  int ConfigRows() { return Configs().DataStore().GetRowCount(); }

  fw::CQtMessageSink m_realBoxes;
};

TEST_F(RefusedEdit, ANameInUseLeavesTheConfigurationListTakingClicksAndNames) {
  CConfigListGrid& g = Configs();
  ASSERT_EQ(ConfigRows(), 2);
  const int newRow = 2;
  ASSERT_TRUE(g.IsNewEntryRow(newRow));
  ClickAt(g, 0, newRow);
  Type("plant a");
  ASSERT_TRUE(g.IsEditing()) << "typing did not start an edit";
  EXPECT_EQ(PressAndClickOk(Qt::Key_Return),
            "The entered switch configuration name is already in use.");

  // The refused edit ends where it was: no editor, the new-entry row current.
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(g.GetCurrentRow(), newRow);
  EXPECT_EQ(ConfigRows(), 2);
  // The main window has the activation and the keys back.
  EXPECT_EQ(QApplication::activeWindow(), Frame()->widget());

  ClickAt(g, 0, 1);
  EXPECT_EQ(g.GetCurrentRow(), 1) << "a click on another row did not move there";
  ClickAt(g, 0, newRow);
  EXPECT_EQ(g.GetCurrentRow(), newRow);
  Type("Plant C");
  QTest::keyClick(Window(), Qt::Key_Return);
  Drain();
  QTest::keyClick(Window(), Qt::Key_Escape);  // the edit Enter went on with
  Drain();
  EXPECT_EQ(ConfigRows(), 3) << "a new name in the last row added nothing";
}

TEST_F(RefusedEdit, ABadAddressLeavesTheSwitchListTakingClicks) {
  CSwitchListGrid& g = Switches();
  ASSERT_GE(Doc()->AddSwitchFromField(kSwitchColName, "Ring 1"), 0);
  ASSERT_GE(Doc()->AddSwitchFromField(kSwitchColName, "Ring 2"), 0);
  Drain();
  const int rows = g.DataStore().GetRowCount();
  ASSERT_EQ(rows, 2);
  DoubleClickAt(g, kSwitchColMac, 0);
  Type("zz");
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(PressAndClickOk(Qt::Key_Return).rfind("Invalid MAC address format", 0), 0u);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(g.GetCurrentRow(), 0);
  EXPECT_EQ(QApplication::activeWindow(), Frame()->widget());
  ClickAt(g, kSwitchColName, 1);
  EXPECT_EQ(g.GetCurrentRow(), 1) << "a click on another row did not move there";
}

// A command or closing ends an open edit as Enter does; a refused text
// keeps the edit open and the command from running.
TEST_F(RefusedEdit, ARefusedNameKeepsACommandFromRunningAndTheEditOpen) {
  CSwitchListGrid& g = Switches();
  ASSERT_GE(Doc()->AddSwitchFromField(kSwitchColName, "Ring 1"), 0);
  ASSERT_GE(Doc()->AddSwitchFromField(kSwitchColName, "Ring 2"), 0);
  Drain();
  // A name another switch has is refused only when the edit ends.
  DoubleClickAt(g, kSwitchColName, 1);
  QTest::keyClick(Window(), Qt::Key_End);
  QTest::keyClick(Window(), Qt::Key_Backspace);
  Type("1");
  ASSERT_TRUE(g.IsEditing());
  CCoolToolBar& bar = Frame()->ToolBar();
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(ID_FILE_SAVE), &r);
  const QPoint save =
      bar.widget()->mapTo(Frame()->widget(), QPoint(r.CenterPoint().x, r.CenterPoint().y));
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"toolbar", [&] { QTest::mouseClick(Window(), Qt::LeftButton, {}, save); }},
      {"menu",
       [&] {
         QTest::keyClick(Window(), Qt::Key_F, Qt::AltModifier);
         WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
         QTest::keyClick(Window(), Qt::Key_S);
       }},
      {"closing", [&] { Window()->close(); }}};
  for (const auto& [way, input] : ways) {
    SCOPED_TRACE(way);
    EXPECT_EQ(AnswerBoxWithClick(input), "The entered name is already in use.");
    EXPECT_TRUE(g.IsEditing());
    EXPECT_EQ(QApplication::focusWidget(), g.GetActiveEditor()->widget());
  }
  EXPECT_TRUE(m_dialogs.requests().empty()) << "Save ran";
  EXPECT_TRUE(Frame()->IsWindowVisible());
  EXPECT_EQ(Doc()->GetSwitches().GetAt(1)->GetName(), "Ring 2");
}

TEST_F(RefusedEdit, AClickOnAnotherCellEndsTheEditAndMovesThereAtOnce) {
  CConfigListGrid& g = Configs();
  const int newRow = 2;
  ClickAt(g, 0, newRow);
  Type("Plant C");
  ASSERT_TRUE(g.IsEditing());
  // One press: the new name is taken and the clicked row is current.
  ClickAt(g, 0, 1);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(ConfigRows(), 3);
  EXPECT_EQ(g.GetCurrentRow(), 1);
  // A name in use with a click elsewhere: the box is answered, the click lands.
  ClickAt(g, 0, 3);
  Type("plant b");
  ASSERT_TRUE(g.IsEditing());
  const std::string text = AnswerBoxWithClick([&] { ClickAt(g, 0, 0); });
  EXPECT_EQ(text, "The entered switch configuration name is already in use.");
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(ConfigRows(), 3);
  EXPECT_EQ(g.GetCurrentRow(), 0);
}

// A paste into a name goes through the checks of typing: a comma is refused
// with the box a typed one gets, and the edit stays as it was.
TEST_F(RefusedEdit, APasteGoesThroughTheChecksOfTyping) {
  CSwitchListGrid& g = Switches();
  ASSERT_GE(Doc()->AddSwitchFromField(kSwitchColName, "Ring 1"), 0);
  Drain();
  DoubleClickAt(g, kSwitchColName, 0);
  ASSERT_TRUE(g.IsEditing());
  QTest::keyClick(Window(), Qt::Key_End);
  ASSERT_TRUE(fw::SetClipboardText("Ring,9"));
  EXPECT_EQ(AnswerBoxWithClick([&] { QTest::keyClick(Window(), Qt::Key_V, Qt::ControlModifier); }),
            "The entered name contains invalid characters.");
  ASSERT_TRUE(g.IsEditing()) << "the refusal ended the edit";
  // Text and caret as they were before the box.
  ASSERT_TRUE(fw::SetClipboardText("9"));
  QTest::keyClick(Window(), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(Window(), Qt::Key_Return);
  Drain();
  EXPECT_EQ(Doc()->GetSwitches().GetAt(0)->GetName(), "Ring 19");
}

}  // namespace
}  // namespace fwtest

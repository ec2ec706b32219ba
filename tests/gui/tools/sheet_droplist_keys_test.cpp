// The configuration sheet's grids worked from the keyboard as every grid is:
// keys typed into the sheet's window open a drop list, move in it and store
// the entry with Alt+Up; a box the stored entry raises comes once, after the
// list has closed, and takes its keys. Ctrl+Page Down and Page Up turn the
// sheets of a grid that has several, then the sheet's pages.
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include "grid/gridcellwnd.h"
#include "grid/griddroplist.h"
#include "grid/gridtabwnd.h"
#include "platform/gui/qtmessagesink.h"
#include "sheet_test_util.h"
#include "tools/cfgpsheet.h"
#include "tools/prioritysettingsgrid.h"

namespace fwtest {
namespace {

class SheetDropListKeys : public InLanguage {
 protected:
  void SetUp() override {
    InLanguage::SetUp();
    m_sheet.SetMode(1);
    MakeType(m_sheet.GetConfig(), 6000);
    m_sheet.GetConfig().SetName("Keys");
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(m_sheet.widget()->windowHandle(), key, mods);
    Drain();
  }
  void ClickIn(QWidget* w, QPoint at) {
    QTest::mouseClick(m_sheet.widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(m_sheet.widget(), at));
    Drain();
  }

  void ShowPage(int index) {
    auto* tabs = qobject_cast<QTabBar*>(m_sheet.GetDlgItem(kSheetTabControlId)->widget());
    ASSERT_NE(tabs, nullptr);
    ClickIn(tabs, tabs->tabRect(index).center());
  }
  void ClickCell(CSheetGridCtrl& grid, int col, int row) {
    CRect r;
    ASSERT_EQ(grid.GetCellRectangle(col, row, r), kGridOk);
    ClickIn(grid.GetDlgItem(kGridCellAreaId)->widget(), QPoint(r.left + 4, (r.top + r.bottom) / 2));
  }
  // Runs the script in the sheet's modal loop; a sheet left open is cancelled.
  void RunSheet(const std::function<void()>& script) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      Drain();
      ran = true;
      script();
      m_sheet.EndDialog(IDCANCEL);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
      if (m_sheet.IsWindow()) m_sheet.EndDialog(IDCANCEL);
    });
    guard.start(20000);
    (void)m_sheet.DoModal();
    EXPECT_TRUE(ran);
  }

  CCfgPSheet m_sheet;
};

TEST_P(SheetDropListKeys, APortIsDisabledByKeys) {
  RunSheet([&] {
    ShowPage(1);
    CPortSettingsGrid& ports = m_sheet.PortsPage().Grid();
    ASSERT_EQ(m_sheet.GetActivePage(), &m_sheet.PortsPage());
    ClickCell(ports, CPortSettingsGrid::kColAdmin, 0);
    // Each key that opens a drop-down box opens the list; Alt+Up, Alt+Down
    // and F4 close it keeping the entry moved to.
    using Chord = std::pair<Qt::Key, Qt::KeyboardModifiers>;
    const Chord opens[] = {{Qt::Key_Down, Qt::ControlModifier},
                           {Qt::Key_Down, Qt::AltModifier},
                           {Qt::Key_F4, Qt::NoModifier}};
    const Chord closes[] = {{Qt::Key_Up, Qt::AltModifier},
                            {Qt::Key_Down, Qt::AltModifier},
                            {Qt::Key_F4, Qt::NoModifier}};
    for (int i = 0; i < 3; ++i) {
      Key(opens[i].first, opens[i].second);
      ASSERT_TRUE(WaitFor([&] { return ports.DropList()->IsOpen(); })) << "no list opened " << i;
      Key(i % 2 ? Qt::Key_Up : Qt::Key_Down);
      Key(closes[i].first, closes[i].second);
      EXPECT_FALSE(ports.DropList()->IsOpen()) << i;
      EXPECT_EQ(m_sheet.GetConfig().GetPort(0)->admin, i % 2 ? "Enabled" : "Disabled") << i;
    }
  });
}

// Ctrl+Page Down walks the grid's sheets and then the pages, Ctrl+Page Up
// back; Enter in a grid never ends the sheet.
TEST_P(SheetDropListKeys, CtrlPageKeysTurnTheSheetsOfAGridAndThenThePages) {
  CPrioritySettingsGrid& grid = m_sheet.PrioritiesPage().Grid();
  RunSheet([&] {
    ShowPage(3);
    ClickCell(grid, 0, CPrioritySettingsGrid::kPortRowOffset);
    Key(Qt::Key_Return);
    EXPECT_FALSE(m_sheet.ended()) << "Enter in the grid ended the sheet";
    // Ctrl with Shift is another key: it turns neither.
    Key(Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(std::pair(grid.GetSelectedSheet(), m_sheet.GetActiveIndex()), std::pair(0, 3));
    auto walk = [&](Qt::Key key) {
      std::vector<std::pair<int, int>> seen;  // sheet, page
      for (int i = 0; i < 3; ++i) {
        Key(key, Qt::ControlModifier);
        seen.emplace_back(grid.GetSelectedSheet(), m_sheet.GetActiveIndex());
      }
      return seen;
    };
    EXPECT_EQ(walk(Qt::Key_PageDown), (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {2, 4}}));
    ShowPage(3);
    EXPECT_EQ(grid.TabWindow()->CurrentTab(), 2) << "the strip shows another";
    ClickCell(grid, 0, 0);
    EXPECT_EQ(walk(Qt::Key_PageUp), (std::vector<std::pair<int, int>>{{1, 3}, {0, 3}, {0, 2}}));
    // From a sheet the program chose, the keys go on from that sheet.
    ShowPage(3);
    ASSERT_EQ(grid.SelectSheet(2), kGridOk);
    ClickCell(grid, 0, 0);
    EXPECT_EQ(walk(Qt::Key_PageUp), (std::vector<std::pair<int, int>>{{1, 3}, {0, 3}, {0, 2}}));
    // Ctrl+Tab turns the pages, Ctrl+Page Down from a grid without sheets too.
    Key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(m_sheet.GetActiveIndex(), 3);
    ShowPage(1);
    ClickCell(m_sheet.PortsPage().Grid(), CPortSettingsGrid::kColAdmin, 0);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(m_sheet.GetActiveIndex(), 2);
  });
}

// Urgent, chosen by keys on the Priorities page, warns once its list has
// closed; Enter, then Space, typed into the focus window answers the one box.
TEST_P(SheetDropListKeys, AWarningOverADropListComesOnceAndTakesEnterOrSpace) {
  fw::CQtMessageSink boxes;
  fw::IMessageSink* recording = fw::MessageSink();
  fw::SetMessageSink(&boxes);
  CPrioritySettingsGrid& grid = m_sheet.PrioritiesPage().Grid();
  int shown = 0;  // each box once, however long it takes to answer
  bool listOpen = false;
  Qt::Key answer = Qt::Key_Return;
  QPointer<QMessageBox> seen;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box is answered once it has the keys.
    if (!box || box == seen || QGuiApplication::focusWindow() != box->windowHandle()) return;
    seen = box;
    listOpen |= grid.DropList()->IsOpen();
    if (++shown > 3) return box->reject();
    // Typed after this poll, which a box the key raises must not hold up.
    QTimer::singleShot(0, [answer] { QTest::keyClick(QGuiApplication::focusWindow(), answer); });
  });
  poll.start(20);
  RunSheet([&] {
    ShowPage(3);
    ClickCell(grid, 1, CPrioritySettingsGrid::kPortRowOffset);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
      answer = key;
      shown = 0;
      Key(Qt::Key_Down, Qt::ControlModifier);
      Key(Qt::Key_Down);
      Key(Qt::Key_Down);
      Key(Qt::Key_Return);
      EXPECT_EQ(shown, 1);
      EXPECT_EQ(QApplication::focusWidget(), grid.GetDlgItem(kGridCellAreaId)->widget());
      const int port = grid.GetCurrentRow() - CPrioritySettingsGrid::kPortRowOffset;
      EXPECT_EQ(m_sheet.GetConfig().GetPort(port)->priority, "Urgent");
      Key(Qt::Key_Down);  // the next port
    }
  });
  EXPECT_FALSE(listOpen) << "a box over the open list";
  fw::SetMessageSink(recording);
}

FW_IN_ALL_LANGUAGES(SheetDropListKeys);

}  // namespace
}  // namespace fwtest

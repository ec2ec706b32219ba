// The grid control as a real window on the offscreen platform, driven with
// synthesized keyboard and mouse input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDeadlineTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <set>

#include "grid/gridcellwnd.h"
#include "grid/gridcornerwnd.h"
#include "grid/griddroplist.h"
#include "grid/gridheading.h"
#include "grid/gridinplaceedit.h"
#include "grid/gridscrollbar.h"
#include "grid/gridselectionset.h"
#include "grid/gridtabwnd.h"
#include "grid/sheetgridctrl.h"
#include "gui_helpers.h"
#include "platform/gui/help.h"
#include "platform/message.h"

namespace {

using fwtest::Drain;
using fwtest::WaitFor;

// Sends a press and a release straight to the widget with sendEvent, so the handlers have run when
// this returns, with no need for focus or the window system. Printable keys pass their character
// in `text`; navigation keys leave it empty.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier,
         const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, mods, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods, text);
  QCoreApplication::sendEvent(w, &release);
}

// `button` is the button that changed and `held` is the button state after the event, so a release
// passes NoButton as held. The global position is mapped from the widget so hit tests in either
// frame agree.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}

void Click(QWidget* w, QPoint p) {
  Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// Follows Qt's real order: a full click, then a DblClick for the second press, then its release. A
// handler sees one click before the double-click.
void DoubleClick(QWidget* w, QPoint p) {
  Click(w, p);
  Mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

// No button changes on a move; `held` alone tells a drag from a hover.
void Move(QWidget* w, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
  Mouse(w, QEvent::MouseMove, p, Qt::NoButton, held);
}

// A derived grid as the programs write them: typing and double-clicks start
// edits, and every notification of interest is written down.
class TestGrid : public CSheetGridCtrl {
 public:
  // Each hook appends one line here. Tests compare whole sequences, so the order of notifications
  // is part of what is checked.
  std::vector<std::string> log;
  // When nonzero, OnEditDone returns 0 and the grid refuses the text.
  int refuseDone = 0;
  int tabClicked = -1;
  // Returned for cell type event 100. An answer of 0 keeps the drop list closed.
  int listAnswer = 1;

  void OnCellDoubleClick(int col, int row, CRect*, CPoint*, int) override {
    log.push_back("DoubleClick " + std::to_string(col) + "," + std::to_string(row));
    EXPECT_EQ(BeginCellEditAt(col, row, 0), kGridOk);
  }
  // Only characters the grid left unprocessed, and only printable ones (0x20 and up), start an
  // edit seeded with that key. Enter, Tab and Escape do not.
  void OnGridChar(int* ch, int processed) override {
    if (!processed && *ch >= 0x20) {
      EXPECT_EQ(BeginCellEditWithKey(*ch), kGridOk);
    }
  }
  std::vector<int> editChars;
  int refuseChar = -1;
  // Records every character the editor offers, backspace (8) and line breaks included. Returning 0
  // for refuseChar makes the editor drop that character.
  int OnEditChar(int, int, CWnd*, int* ch) override {
    editChars.push_back(*ch);
    return *ch != refuseChar;
  }
  int OnEditDone(int col, int row, CWnd*, const std::string& text, int cancelled) override {
    log.push_back("EditDone " + std::to_string(col) + "," + std::to_string(row) + " " + text +
                  (cancelled ? " cancelled" : ""));
    return !refuseDone;
  }
  // A refused edge makes the hit test go on to the next edge in reach, as
  // AnEdgeThatMayNotBeDraggedLeavesTheNextOneInReach shows.
  int refuseResize = -1;  // the column and row whose edge may not be dragged
  int OnBeforeColResize(int col) override {
    log.push_back("BeforeColResize " + std::to_string(col));
    return col != refuseResize;
  }
  // The width passed is the one the pointer gives: the starting width plus the pointer's offset
  // from the press.
  void OnColWidthDragging(int col, int* w) override {
    log.push_back("ColWidthDragging " + std::to_string(col) + " " + std::to_string(*w));
  }
  void OnColWidthSet(int col, int* w) override {
    log.push_back("ColWidthSet " + std::to_string(col) + " " + std::to_string(*w));
  }
  void OnTabClicked(int id) override { tabClicked = id; }
  // Logged as "count,shortfall". With 5 rows all on view, the grid asks once with 5,1.
  void OnRowsNeeded(int count, int shortfall, int) override {
    log.push_back("RowsNeeded " + std::to_string(count) + "," + std::to_string(shortfall));
  }
  void OnRowHeightSet(int row, int* h) override {
    log.push_back("RowHeightSet " + std::to_string(row) + " " + std::to_string(*h));
  }
  int OnBeforeRowResize(int row) override {
    log.push_back("BeforeRowResize " + std::to_string(row));
    return row != refuseResize;
  }
  void OnRowHeightDragging(int row, int* h) override {
    log.push_back("RowHeightDragging " + std::to_string(row) + " " + std::to_string(*h));
  }
  // The answer of both heading-drag hooks.
  int headingDragAnswer = 1;
  // Both Before hooks always allow the drag. Only the Dragging hooks return headingDragAnswer.
  int OnBeforeTopHeadingResize() override {
    log.push_back("BeforeTopHeadingResize");
    return 1;
  }
  int OnBeforeSideHeadingResize() override {
    log.push_back("BeforeSideHeadingResize");
    return 1;
  }
  int OnTopHeadingDragging(int* h) override {
    log.push_back("TopHeadingDragging " + std::to_string(*h));
    return headingDragAnswer;
  }
  int OnSideHeadingDragging(int* w) override {
    log.push_back("SideHeadingDragging " + std::to_string(*w));
    return headingDragAnswer;
  }
  int OnTopHeadingHeightSet(int* h) override {
    log.push_back("TopHeadingHeightSet " + std::to_string(*h));
    return 1;
  }
  int OnSideHeadingWidthSet(int* w) override {
    log.push_back("SideHeadingWidthSet " + std::to_string(*w));
    return 1;
  }
  // Formats a click as, for example, "TopLeft 2,-1". A heading passes -1 for the axis it does not
  // index.
  static std::string Click(const char* what, int col, int row) {
    return std::string(what) + " " + std::to_string(col) + "," + std::to_string(row);
  }
  // `pressed` is 1 for the press and 0 for the release, so a full click logs two lines.
  void OnTopHeadingLeftClick(int col, int row, int pressed, CRect*, CPoint*, int) override {
    log.push_back(Click("TopLeft", col, row) + " " + std::to_string(pressed));
  }
  void OnTopHeadingRightClick(int col, int row, int pressed, CRect*, CPoint*, int) override {
    log.push_back(Click("TopRight", col, row) + " " + std::to_string(pressed));
  }
  void OnTopHeadingDoubleClick(int col, int row, CRect*, CPoint*, int) override {
    log.push_back(Click("TopDouble", col, row));
  }
  void OnSideHeadingLeftClick(int col, int row, int pressed, CRect*, CPoint*, int) override {
    log.push_back(Click("SideLeft", col, row) + " " + std::to_string(pressed));
  }
  void OnSideHeadingRightClick(int col, int row, int pressed, CRect*, CPoint*, int) override {
    log.push_back(Click("SideRight", col, row) + " " + std::to_string(pressed));
  }
  void OnSideHeadingDoubleClick(int col, int row, CRect*, CPoint*, int) override {
    log.push_back(Click("SideDouble", col, row));
  }
  // `processed` is 1 when the press lands on a sizing edge of the corner and 0 away from the
  // edges, as the corner test logs.
  void OnCornerLeftClick(int pressed, CRect*, CPoint*, int processed) override {
    log.push_back("CornerLeft " + std::to_string(pressed) + " " + std::to_string(processed));
  }
  void OnCornerRightClick(int pressed, CRect*, CPoint*, int) override {
    log.push_back("CornerRight " + std::to_string(pressed));
  }
  void OnCornerDoubleClick(CRect*, CPoint*, int) override { log.push_back("CornerDouble"); }
  // Logged to show that a press in a top heading cell asks about a column drag after reporting the
  // press and before the release.
  int OnBeforeColDrag(int col) override {
    log.push_back("BeforeColDrag " + std::to_string(col));
    return 1;
  }
  int clipboardFails = 0;
  // A nonzero clipboardFails makes the write report 1 without touching the clipboard.
  // CopySelection then returns kGridClipboardNoText, and a cut leaves the cells alone.
  int ViewSetClipboardText(const std::string& text) override {
    return clipboardFails ? 1 : CSheetGridCtrl::ViewSetClipboardText(text);
  }
  void OnGridMenuCommand(int col, int row, int section, int id) override {
    log.push_back("MenuCommand " + std::to_string(col) + "," + std::to_string(row) + " " +
                  std::to_string(section) + " " + std::to_string(id));
  }
  void OnFocusGained(int section) override {
    log.push_back("FocusGained " + std::to_string(section));
  }
  // Always allows the move, so clicks and keys always reach the new cell.
  int OnBeforeCellMove(int oc, int orow, int nc, int nr) override {
    log.push_back("BeforeCellMove " + std::to_string(oc) + "," + std::to_string(orow) + "->" +
                  std::to_string(nc) + "," + std::to_string(nr));
    return 1;
  }
  void OnCurrentCellChanged(int, int, int, int) override { log.push_back("CellChanged"); }
  void OnCellRightClick(int col, int row, int pressed, CRect*, CPoint*, int) override {
    log.push_back("CellRightClick " + std::to_string(col) + "," + std::to_string(row) + " " +
                  std::to_string(pressed));
  }
  void OnCellLeftClick(int col, int row, int pressed, CRect*, CPoint*, int) override {
    log.push_back("CellLeftClick " + std::to_string(col) + "," + std::to_string(row) + " " +
                  std::to_string(pressed));
  }
  // Answers event 100 with listAnswer and every other event with 1. The drop list test expects
  // events 100, 102, 101 and 103 in one open-and-choose cycle.
  long long OnCellTypeEvent(int type, int col, int row, int event, std::intptr_t value) override {
    log.push_back("CellTypeEvent " + std::to_string(type) + " " + std::to_string(col) + "," +
                  std::to_string(row) + " " + std::to_string(event));
    if (event == 100) return listAnswer;
    (void)value;
    return 1;
  }
  int cellHelp = 0x101;  // the cell area's help context
  // Heading sections answer 0x100 plus the section, for example 0x102 for the top heading. The
  // cell section answers cellHelp, so setting it to 0 turns off its help request.
  int OnContextHelp(int col, int row, int section) override {
    log.push_back("Help " + std::to_string(col) + "," + std::to_string(row) + " " +
                  std::to_string(section));
    return section == kSectionCells ? cellHelp : 0x100 + section;
  }
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> out;
    // rfind with position 0 is a starts-with test, so only lines beginning with the prefix are
    // kept.
    for (const auto& l : log)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

class GridWidget : public ::testing::Test {
 protected:
  void SetUp() override {
    // A visible top-level host of 520 by 420 gives the grid a real window on the offscreen
    // platform.
    ASSERT_TRUE(host.CreateEx(0, "", "grid host", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 520, 420),
                              nullptr, 0));
    Make(grid, 6, 40);
    QWidget* top = host.widget();
    top->show();
    top->activateWindow();
    // Keyboard focus works only in the active window. WaitFor gives activation up to a second, and
    // its result is not checked.
    QApplication::setActiveWindow(top);
    WaitFor([top] { return QApplication::activeWindow() == top; }, 1000);
    // Key events are sent straight to widgets, but focus matters for Tab, F1 and the FocusGained
    // hook, so the cells hold it at the start.
    grid.CellArea()->SetFocus();
    Drain();
  }

  void Make(TestGrid& g, int cols, int rows) {
    // Placed at 10,10 with size 440 by 320 and id 100 inside the host.
    ASSERT_TRUE(g.CreateGrid(WS_VISIBLE, CRect(10, 10, 450, 330), &host, 100));
    EXPECT_EQ(g.SetColumnTotal(cols), kGridOk);
    EXPECT_EQ(g.SetRowTotal(rows), kGridOk);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        EXPECT_EQ(g.SetCellText(c, r, std::to_string(c) + ":" + std::to_string(r)), kGridOk);
    // Places the headings, bars and cell area for the new totals, so tests can measure rectangles
    // at once.
    g.LayoutParts();
  }

  QWidget* Cells() { return grid.CellArea()->widget(); }
  // The integer middle of the cell's rectangle, for use with Cells() as the target widget.
  QPoint CellCentre(int col, int row) {
    CRect r;
    EXPECT_EQ(grid.GetCellRectangle(col, row, r), kGridOk);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  QWidget* EditorWidget() { return grid.DefaultEditor()->widget(); }
  // Assumes the default editor is a CGridInPlaceEdit.
  std::string EditorText() { return static_cast<CGridInPlaceEdit*>(grid.DefaultEditor())->Text(); }

  CWnd host;
  TestGrid grid;
};

TEST_F(GridWidget, NavigationKeysMoveTheCurrentCell) {
  ASSERT_EQ(grid.GetCurrentColumn(), 0);
  ASSERT_EQ(grid.GetCurrentRow(), 0);
  // Down then Right from 0,0 reaches 1,1. End goes to column 5, the last of six, and Ctrl+End goes
  // to row 39, scrolling the view.
  Key(Cells(), Qt::Key_Down);
  Key(Cells(), Qt::Key_Right);
  EXPECT_EQ(grid.GetCurrentColumn(), 1);
  EXPECT_EQ(grid.GetCurrentRow(), 1);
  Key(Cells(), Qt::Key_End);
  EXPECT_EQ(grid.GetCurrentColumn(), 5);
  Key(Cells(), Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(grid.GetCurrentRow(), 39);
  EXPECT_GT(grid.GetViewTopRow(), 0);
  Key(Cells(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(grid.GetCurrentRow(), 0);
  EXPECT_EQ(grid.GetViewTopRow(), 0);
  Key(Cells(), Qt::Key_PageDown);
  EXPECT_GT(grid.GetCurrentRow(), 5);
  // Home returns to column 0 only, leaving the row where PageDown put it.
  Key(Cells(), Qt::Key_Home);
  EXPECT_EQ(grid.GetCurrentColumn(), 0);
}

TEST_F(GridWidget, ClickMovesAndDoubleClickStartsAnEdit) {
  Click(Cells(), CellCentre(2, 3));
  EXPECT_EQ(grid.GetCurrentColumn(), 2);
  EXPECT_EQ(grid.GetCurrentRow(), 3);
  DoubleClick(Cells(), CellCentre(1, 2));
  // Only one DoubleClick line appears although DoubleClick sends a click first: the click is not a
  // double-click.
  EXPECT_EQ(grid.Only("DoubleClick"), (std::vector<std::string>{"DoubleClick 1,2"}));
  ASSERT_TRUE(grid.IsEditing());
  EXPECT_TRUE(EditorWidget()->isVisible());
  EXPECT_EQ(EditorText(), "1:2");
  // The editor lies over the cell.
  CRect cell;
  EXPECT_EQ(grid.GetCellRectangle(1, 2, cell), kGridOk);
  EXPECT_EQ(EditorWidget()->geometry().topLeft(), QPoint(cell.left, cell.top));
}

TEST_F(GridWidget, AClickRaisesFocusMoveAndClickHooksInOrder) {
  grid.ShowWindow(SW_SHOW);
  // Another focusable child takes the focus first, so the click must bring the focus into the
  // grid. It is reported as section 1, the cell section in the help test.
  QWidget* other = new QWidget(host.widget());
  other->setFocusPolicy(Qt::StrongFocus);
  other->show();
  other->setFocus();
  ASSERT_TRUE(WaitFor([&] { return other->hasFocus(); }));
  grid.log.clear();
  Click(Cells(), CellCentre(3, 2));
  // Order: focus gained, the move asked and made, then the press and the release, each reported
  // with the cell.
  EXPECT_EQ(grid.log,
            (std::vector<std::string>{"FocusGained 1", "BeforeCellMove 0,0->3,2", "CellChanged",
                                      "CellLeftClick 3,2 1", "CellLeftClick 3,2 0"}));
  // Outside the cells the click is reported with -1, -1.
  grid.log.clear();
  Click(Cells(), QPoint(430, 5));
  EXPECT_EQ(grid.log, (std::vector<std::string>{"CellLeftClick -1,-1 1", "CellLeftClick -1,-1 0"}));
}

TEST_F(GridWidget, ARightClickMovesThereWithoutHoldingTheMouse) {
  grid.log.clear();
  Mouse(Cells(), QEvent::MouseButtonPress, CellCentre(2, 4), Qt::RightButton, Qt::RightButton);
  // A right press moves the current cell but does not capture the mouse.
  EXPECT_EQ(GetCapture(), nullptr);
  Mouse(Cells(), QEvent::MouseButtonRelease, CellCentre(2, 4), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(grid.GetCurrentColumn(), 2);
  EXPECT_EQ(grid.GetCurrentRow(), 4);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeCellMove 0,0->2,4", "CellChanged",
                                                "CellRightClick 2,4 1", "CellRightClick 2,4 0"}));
  // A left press holds the mouse until its release.
  Mouse(Cells(), QEvent::MouseButtonPress, CellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
  // A left press captures the mouse for the cell area until the release frees it.
  EXPECT_EQ(GetCapture(), grid.CellArea());
  Mouse(Cells(), QEvent::MouseButtonRelease, CellCentre(1, 1), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCapture(), nullptr);
  // Outside the cells both buttons report -1, -1.
  grid.log.clear();
  Mouse(Cells(), QEvent::MouseButtonPress, QPoint(430, 5), Qt::RightButton, Qt::RightButton);
  Mouse(Cells(), QEvent::MouseButtonRelease, QPoint(430, 5), Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(grid.Only("CellRightClick"),
            (std::vector<std::string>{"CellRightClick -1,-1 1", "CellRightClick -1,-1 0"}));
}

TEST_F(GridWidget, TabLeavesTheGridForTheNextControl) {
  QWidget* next = new QWidget(host.widget());
  next->setFocusPolicy(Qt::StrongFocus);
  next->show();
  grid.CellArea()->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return Cells()->hasFocus(); }));
  // Tab leaves the grid: the focus goes to the next control, and the current column stays 0.
  Key(Cells(), Qt::Key_Tab);
  EXPECT_TRUE(WaitFor([&] { return next->hasFocus(); }));
  EXPECT_EQ(grid.GetCurrentColumn(), 0);
}

TEST_F(GridWidget, TypingEditsAndEscapeKeepsTheOldValue) {
  EXPECT_EQ(grid.MoveToCell(1, 1), kGridOk);
  // The typed key starts the edit through OnGridChar, and the editor holds "x", not the old text
  // "1:1".
  Key(Cells(), Qt::Key_X, Qt::NoModifier, "x");
  ASSERT_TRUE(grid.IsEditing());
  EXPECT_EQ(EditorText(), "x");
  Key(EditorWidget(), Qt::Key_Y, Qt::NoModifier, "y");
  EXPECT_EQ(EditorText(), "xy");
  Key(EditorWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !grid.IsEditing(); }));
  EXPECT_EQ(grid.GetCellText(1, 1).value_or(""), "1:1");
  EXPECT_FALSE(EditorWidget()->isVisible());
  // A cancelled edit still reports the typed text, marked cancelled, while the cell keeps its
  // value.
  EXPECT_EQ(grid.Only("EditDone"), (std::vector<std::string>{"EditDone 1,1 xy cancelled"}));

  // Enter stores the text and goes on one row down.
  Key(Cells(), Qt::Key_Z, Qt::NoModifier, "z");
  Key(EditorWidget(), Qt::Key_Return);
  // After Enter the grid stores "z" and opens an edit on row 2, loaded with that cell's text
  // "1:2".
  ASSERT_TRUE(WaitFor([&] { return grid.IsEditing() && grid.GetEditRow() == 2; }));
  EXPECT_EQ(grid.GetCellText(1, 1).value_or(""), "z");
  EXPECT_EQ(EditorText(), "1:2");
}

TEST_F(GridWidget, BackspaceIsOfferedToTheOwnerLikeEveryCharacter) {
  EXPECT_EQ(grid.MoveToCell(1, 1), kGridOk);
  Key(Cells(), Qt::Key_X, Qt::NoModifier, "x");
  ASSERT_TRUE(grid.IsEditing());
  Key(EditorWidget(), Qt::Key_Y, Qt::NoModifier, "y");
  grid.editChars.clear();
  // Backspace reaches OnEditChar as character 8. Refusing it leaves "xy" whole.
  grid.refuseChar = 8;
  Key(EditorWidget(), Qt::Key_Backspace);
  EXPECT_EQ(grid.editChars, (std::vector<int>{8}));
  EXPECT_EQ(EditorText(), "xy");
  grid.refuseChar = -1;
  Key(EditorWidget(), Qt::Key_Backspace);
  EXPECT_EQ(EditorText(), "x");
  Key(EditorWidget(), Qt::Key_Escape);
  ASSERT_TRUE(WaitFor([&] { return !grid.IsEditing(); }));

  // The masked editor checks backspace against no mask position, but still asks.
  CGridCellValue cell;
  cell.GridCellSetText("12");
  cell.GridCellSetMask("00");
  EXPECT_EQ(grid.SetCell(2, 2, cell), kGridOk);
  EXPECT_EQ(grid.MoveToCell(2, 2), kGridOk);
  ASSERT_EQ(grid.BeginCellEdit(), kGridOk);
  QWidget* masked = grid.MaskedEditor()->widget();
  // End puts the caret after "12", so the backspace would remove the 2.
  Key(masked, Qt::Key_End);
  grid.editChars.clear();
  grid.refuseChar = 8;
  Key(masked, Qt::Key_Backspace);
  EXPECT_EQ(grid.editChars, (std::vector<int>{8}));
  EXPECT_EQ(static_cast<CGridMaskedEdit*>(grid.MaskedEditor())->Text(), "12");
  grid.refuseChar = -1;
  Key(masked, Qt::Key_Backspace);
  EXPECT_EQ(static_cast<CGridMaskedEdit*>(grid.MaskedEditor())->Text(), "1");
  Key(masked, Qt::Key_Escape);
}

TEST_F(GridWidget, ControlEnterBreaksTheLineOnlyInMultiLineCells) {
  CGridCellValue multi;
  multi.GridCellSetText("a");
  // Type style 2 makes this cell multi-line, which is what lets Ctrl+Enter insert a break here.
  multi.GridCellSetTypeStyle(2);
  EXPECT_EQ(grid.SetCell(1, 1, multi), kGridOk);
  EXPECT_EQ(grid.MoveToCell(1, 1), kGridOk);
  ASSERT_EQ(grid.BeginCellEdit(), kGridOk);
  // Ctrl+End puts the caret at the end, so the break goes after "a".
  Key(EditorWidget(), Qt::Key_End, Qt::ControlModifier);
  grid.editChars.clear();
  Key(EditorWidget(), Qt::Key_Return, Qt::ControlModifier);
  Key(EditorWidget(), Qt::Key_B, Qt::NoModifier, "b");
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(EditorText(), "a\nb");
  EXPECT_EQ(grid.editChars, (std::vector<int>{'\n', 'b'}));  // the break is offered once
  grid.refuseChar = '\n';
  // A refused line break leaves the text and the edit as they were.
  Key(EditorWidget(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(EditorText(), "a\nb");
  grid.refuseChar = -1;
  // Ctrl+Shift+Enter is no Ctrl+Enter: it ends the edit as Enter does.
  Key(EditorWidget(), Qt::Key_Return, Qt::ControlModifier | Qt::ShiftModifier);
  // The edit ended and moved down to row 2, and the stored text keeps its line break.
  ASSERT_TRUE(WaitFor([&] { return grid.IsEditing() && grid.GetEditRow() == 2; }));
  EXPECT_EQ(grid.GetCellText(1, 1).value_or(""), "a\nb");
  // In other cells Control+Enter ends the edit like Enter.
  Key(EditorWidget(), Qt::Key_Return, Qt::ControlModifier);
  // Row 2's cell is single-line, so Ctrl+Enter ends that edit, moves to row 3 and leaves "1:2"
  // unchanged.
  ASSERT_TRUE(WaitFor([&] { return grid.IsEditing() && grid.GetEditRow() == 3; }));
  EXPECT_EQ(grid.GetCellText(1, 2).value_or(""), "1:2");
  Key(EditorWidget(), Qt::Key_Escape);
}

TEST_F(GridWidget, TabInTheLastColumnWrapsToTheFirst) {
  EXPECT_EQ(grid.MoveToCell(5, 4), kGridOk);
  EXPECT_EQ(grid.BeginCellEdit(), kGridOk);
  ASSERT_TRUE(grid.IsEditing());
  // Column 5 is the last of six, so Tab wraps to column 0 on the same row and keeps editing.
  // Shift+Tab from column 0 wraps back to 5.
  Key(EditorWidget(), Qt::Key_Tab);
  ASSERT_TRUE(WaitFor([&] { return grid.IsEditing() && grid.GetEditColumn() == 0; }));
  EXPECT_EQ(grid.GetEditRow(), 4);
  EXPECT_EQ(grid.GetCurrentColumn(), 0);
  Key(EditorWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(WaitFor([&] { return grid.IsEditing() && grid.GetEditColumn() == 5; }));
}

TEST_F(GridWidget, ARefusedTextKeepsTheEditorOpen) {
  EXPECT_EQ(grid.MoveToCell(2, 2), kGridOk);
  grid.refuseDone = 1;
  Key(Cells(), Qt::Key_Q, Qt::NoModifier, "q");
  ASSERT_TRUE(grid.IsEditing());
  Key(EditorWidget(), Qt::Key_Return);
  // The WaitFor result is not checked. Drain then lets any events the refusal queued run before
  // the editor is inspected.
  WaitFor([&] { return grid.Only("EditDone").size() >= 1; });
  Drain();
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_TRUE(EditorWidget()->isVisible());
  EXPECT_EQ(grid.GetCurrentRow(), 2);
  // After a refusal the focus goes back to the editor so typing can go on.
  EXPECT_TRUE(WaitFor([&] { return EditorWidget()->hasFocus(); }));
  grid.refuseDone = 0;
  Key(EditorWidget(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return grid.GetCellText(2, 2).value_or("") == "q"; }));
}

TEST_F(GridWidget, DraggingAColumnEdgeSizesItAndDoubleClickFits) {
  QWidget* top = grid.TopHeading()->widget();
  const int edge = 75;  // right edge of column 0
  Move(top, QPoint(edge + 1, 10));
  ASSERT_TRUE(grid.TopHeading()->IsHot());
  grid.log.clear();
  Mouse(top, QEvent::MouseButtonPress, QPoint(edge + 1, 10), Qt::LeftButton, Qt::LeftButton);
  // Column 0 is 75 wide. The press at 76 and the moves to 96 and 106 give 75+20 = 95 and 75+30 =
  // 105, reported while dragging and set on release.
  Move(top, QPoint(edge + 21, 10), Qt::LeftButton);
  Move(top, QPoint(edge + 31, 10), Qt::LeftButton);
  Mouse(top, QEvent::MouseButtonRelease, QPoint(edge + 31, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetColumnWidth(0), 105);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"ColWidthDragging 0 95", "ColWidthDragging 0 105",
                                                "ColWidthSet 0 105"}));
  // Dragging left of the column's own left edge gives 0, never less.
  Move(top, QPoint(180, 10));
  ASSERT_TRUE(grid.TopHeading()->IsHot());
  Mouse(top, QEvent::MouseButtonPress, QPoint(180, 10), Qt::LeftButton, Qt::LeftButton);
  Move(top, QPoint(60, 10), Qt::LeftButton);
  Mouse(top, QEvent::MouseButtonRelease, QPoint(60, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetColumnWidth(1), 0);
  // The hidden column is pulled open from the edge just left of it, and a
  // double-click there fits it to its content.
  Move(top, QPoint(106, 10));
  ASSERT_TRUE(grid.TopHeading()->IsHot());
  grid.log.clear();
  Mouse(top, QEvent::MouseButtonDblClick, QPoint(106, 10), Qt::LeftButton, Qt::LeftButton);
  Mouse(top, QEvent::MouseButtonRelease, QPoint(106, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_GT(grid.GetColumnWidth(1), 10);
  EXPECT_EQ(grid.GetColumnWidth(0), 105);
  EXPECT_EQ(grid.Only("ColWidthSet 1").size(), 1u);
}

TEST_F(GridWidget, HeadingCellsReportTheirClicksWithTheirPosition) {
  QWidget* top = grid.TopHeading()->widget();
  QWidget* side = grid.SideHeading()->widget();
  auto rightClick = [](QWidget* w, QPoint p) {
    Mouse(w, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    Mouse(w, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
  };
  // inTop's x is 75*2+10 = 160, inside column 2 (150 to 225) of the 20-high heading. inSide's y is
  // 20*3+5 = 65, inside row 3 (60 to 80).
  const QPoint inTop(75 * 2 + 10, 10), inSide(10, 20 * 3 + 5);
  grid.log.clear();
  Click(top, inTop);
  rightClick(top, inTop);
  Mouse(top, QEvent::MouseButtonDblClick, inTop, Qt::LeftButton, Qt::LeftButton);
  // The column drag hook is asked between the press and the release. Right clicks and
  // double-clicks log without it.
  EXPECT_EQ(grid.log,
            (std::vector<std::string>{"TopLeft 2,-1 1", "BeforeColDrag 2", "TopLeft 2,-1 0",
                                      "TopRight 2,-1 1", "TopRight 2,-1 0", "TopDouble 2,-1"}));
  grid.log.clear();
  Click(side, inSide);
  rightClick(side, inSide);
  Mouse(side, QEvent::MouseButtonDblClick, inSide, Qt::LeftButton, Qt::LeftButton);
  // The side heading has no drag hook, so its log has no Before line.
  EXPECT_EQ(grid.log,
            (std::vector<std::string>{"SideLeft -1,3 1", "SideLeft -1,3 0", "SideRight -1,3 1",
                                      "SideRight -1,3 0", "SideDouble -1,3"}));
  // The heading cells the hit tests find, and none past the heading's parts.
  int col = 0, row = 0;
  CRect rect;
  EXPECT_EQ(grid.TopHeading()->HitTestHeading(CPoint(inTop.x(), inTop.y()), col, row, rect),
            kGridOk);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, -1));
  EXPECT_EQ(rect, CRect(150, 0, 225, 20));
  EXPECT_EQ(grid.SideHeading()->HitTestHeading(CPoint(inSide.x(), inSide.y()), col, row, rect),
            kGridOk);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(-1, 3));
  EXPECT_EQ(rect.top, 60);
  EXPECT_EQ(rect.bottom, 80);
  // y 25 lies below the 20-high top heading and x 45 beyond the 40-wide side heading. Both misses
  // return out of range and set col and row to -1.
  EXPECT_EQ(grid.TopHeading()->HitTestHeading(CPoint(10, 25), col, row, rect), kGridOutOfRange);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(-1, -1));
  EXPECT_EQ(grid.SideHeading()->HitTestHeading(CPoint(45, 10), col, row, rect), kGridOutOfRange);
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(-1, -1));
}

TEST_F(GridWidget, DraggingADataEdgeInEitherHeadingDrawsTheTrackingLine) {
  QWidget* top = grid.TopHeading()->widget();
  Move(top, QPoint(76, 10));  // right edge of column 0
  ASSERT_TRUE(grid.TopHeading()->IsHot());
  Mouse(top, QEvent::MouseButtonPress, QPoint(76, 10), Qt::LeftButton, Qt::LeftButton);
  Move(top, QPoint(96, 10), Qt::LeftButton);
  // The tracking line follows the pointer's x in the heading being dragged, and the other heading
  // shows none (-1). Release removes it and sets 75+20 = 95.
  EXPECT_EQ(grid.TopHeading()->TrackLineX(), 96);
  EXPECT_EQ(grid.SideHeading()->TrackLineY(), -1);
  Mouse(top, QEvent::MouseButtonRelease, QPoint(96, 10), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.TopHeading()->TrackLineX(), -1);
  EXPECT_EQ(grid.GetColumnWidth(0), 95);

  QWidget* side = grid.SideHeading()->widget();
  Move(side, QPoint(20, 41));  // bottom edge of row 1
  ASSERT_TRUE(grid.SideHeading()->IsHot());
  grid.log.clear();
  // Row 1's bottom edge is at 40. A press at 41 moved to 51 gives 20+10 = 30, and moved back to 36
  // gives 20-5 = 15. Row 0 keeps 20.
  Mouse(side, QEvent::MouseButtonPress, QPoint(20, 41), Qt::LeftButton, Qt::LeftButton);
  Move(side, QPoint(20, 51), Qt::LeftButton);
  EXPECT_EQ(grid.SideHeading()->TrackLineY(), 51);
  EXPECT_EQ(grid.TopHeading()->TrackLineX(), -1);
  Move(side, QPoint(20, 36), Qt::LeftButton);
  Mouse(side, QEvent::MouseButtonRelease, QPoint(20, 36), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.SideHeading()->TrackLineY(), -1);
  EXPECT_EQ(grid.GetRowHeight(1), 15);
  EXPECT_EQ(grid.GetRowHeight(0), 20);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"RowHeightDragging 1 30", "RowHeightDragging 1 15",
                                                "RowHeightSet 1 15"}));
  // A row pulled to 0 is opened again from the bottom edge of the row above.
  Move(side, QPoint(20, 56));  // bottom edge of row 2
  ASSERT_TRUE(grid.SideHeading()->IsHot());
  // Row 2 now spans 35 to 55. Dragging its edge from 56 to 30, above its top, gives 0.
  Mouse(side, QEvent::MouseButtonPress, QPoint(20, 56), Qt::LeftButton, Qt::LeftButton);
  Move(side, QPoint(20, 30), Qt::LeftButton);
  Mouse(side, QEvent::MouseButtonRelease, QPoint(20, 30), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetRowHeight(2), 0);
  grid.log.clear();
  Move(side, QPoint(20, 36));  // bottom edge of row 1
  ASSERT_TRUE(grid.SideHeading()->IsHot());
  // Row 2 now has both edges at 35, so y 36 picks row 2's edge, not row 1's. Dragging it from 36
  // to 46 opens it to 10.
  EXPECT_EQ(grid.Only("BeforeRowResize"), (std::vector<std::string>{"BeforeRowResize 2"}));
  Mouse(side, QEvent::MouseButtonPress, QPoint(20, 36), Qt::LeftButton, Qt::LeftButton);
  Move(side, QPoint(20, 46), Qt::LeftButton);
  Mouse(side, QEvent::MouseButtonRelease, QPoint(20, 46), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetRowHeight(2), 10);
  EXPECT_EQ(grid.GetRowHeight(1), 15);
}

TEST_F(GridWidget, AnEdgeThatMayNotBeDraggedLeavesTheNextOneInReach) {
  // Column 1 and row 1 are so narrow that both of their edges are in reach.
  EXPECT_EQ(grid.SetColumnWidth(1, 4), kGridOk);
  EXPECT_EQ(grid.SetRowHeight(1, 4), kGridOk);
  grid.LayoutParts();
  Drain();
  grid.refuseResize = 0;
  grid.log.clear();
  Move(grid.TopHeading()->widget(), QPoint(77, 10));
  EXPECT_TRUE(grid.TopHeading()->IsHot());
  Move(grid.SideHeading()->widget(), QPoint(20, 22));
  EXPECT_TRUE(grid.SideHeading()->IsHot());
  // Column 0 and row 0 are refused, so each hit test goes on and asks about column 1 and row 1.
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeColResize 0", "BeforeColResize 1",
                                                "BeforeRowResize 0", "BeforeRowResize 1"}));
}

TEST_F(GridWidget, TheHeadingsOwnEdgesSizeThem) {
  QWidget* top = grid.TopHeading()->widget();
  QWidget* side = grid.SideHeading()->widget();
  auto drag = [](QWidget* w, QPoint from, QPoint to) {
    Move(w, from);
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Move(w, to, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  };
  grid.log.clear();
  // The top heading's own bottom edge is at 20. Dragging 10 down makes it 30, and the cell area's
  // top follows.
  drag(top, QPoint(30, 19), QPoint(30, 29));  // the top heading's bottom edge
  EXPECT_EQ(grid.GetTopHeadingHeight(), 30);
  EXPECT_EQ(grid.Sheet().m_rcCells.top, 30);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeTopHeadingResize", "TopHeadingDragging 30",
                                                "TopHeadingHeightSet 30"}));
  grid.log.clear();
  // The side heading's right edge is at 40. Dragging from 39 to 59 gives 60, and the cells start
  // at 60.
  drag(side, QPoint(39, 30), QPoint(59, 30));  // the side heading's right edge
  EXPECT_EQ(grid.GetSideHeadingWidth(), 60);
  EXPECT_EQ(grid.Sheet().m_rcCells.left, 60);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeSideHeadingResize", "SideHeadingDragging 60",
                                                "SideHeadingWidthSet 60"}));
  // Only the top heading's dragging hook can hold its size back.
  grid.headingDragAnswer = 0;
  // With the dragging hook answering 0, the top heading stays 30. The side heading still grows to
  // 60+11 = 71.
  drag(top, QPoint(30, 29), QPoint(30, 40));
  EXPECT_EQ(grid.GetTopHeadingHeight(), 30);
  drag(side, QPoint(59, 30), QPoint(70, 30));
  EXPECT_EQ(grid.GetSideHeadingWidth(), 71);
}

TEST_F(GridWidget, TheHeadingsInnerEdgesSizeTheirOwnRowAndColumn) {
  EXPECT_EQ(grid.SetTopHeadingRows(2), kGridOk);
  EXPECT_EQ(grid.SetTopHeadingHeight(40), kGridOk);
  auto& s = grid.Sheet();
  // Two side heading columns of 20 each and two top heading rows in 40 pixels set up inner edges
  // at 20 in both headings.
  s.m_sideHeadCols = 2;
  s.m_sideHeadWidths = {20, 20};
  EXPECT_EQ(grid.SetSideHeadingWidth(40), kGridOk);
  grid.LayoutParts();
  Drain();
  auto drag = [](QWidget* w, QPoint from, QPoint to) {
    Move(w, from);
    Mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Move(w, to, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  };
  // The edge between the two heading rows belongs to the outer row (-2).
  grid.log.clear();
  drag(grid.TopHeading()->widget(), QPoint(30, 20), QPoint(30, 32));
  // Dragging the inner edge from 20 to 32 sets the outer row to 32, keeps row -1 at 20, and makes
  // the heading 52 high.
  EXPECT_EQ(grid.GetTopHeadingRowHeight(-2), 32);
  EXPECT_EQ(grid.GetTopHeadingRowHeight(-1), 20);
  EXPECT_EQ(grid.GetTopHeadingHeight(), 52);
  EXPECT_EQ(s.m_rcCells.top, 52);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeTopHeadingResize", "TopHeadingDragging 52",
                                                "TopHeadingHeightSet 52"}));
  int col = 0, row = 0;
  CRect rect;
  EXPECT_EQ(grid.TopHeading()->HitTestHeading(CPoint(30, 40), col, row, rect), kGridOk);
  EXPECT_EQ(row, -1);
  // Row -1 now spans 32 to 52, so y 40 falls in it.
  EXPECT_EQ(rect, CRect(0, 32, 75, 52));
  // The side heading's columns likewise, from its outer column (-2) in.
  grid.log.clear();
  drag(grid.SideHeading()->widget(), QPoint(20, 30), QPoint(8, 30));
  // Index 1 of m_sideHeadWidths is the outer column here: dragging from 20 to 8 sets it to 8 and
  // keeps index 0 at 20, for a total of 28.
  EXPECT_EQ(s.m_sideHeadWidths[1], 8);
  EXPECT_EQ(s.m_sideHeadWidths[0], 20);
  EXPECT_EQ(grid.GetSideHeadingWidth(), 28);
  EXPECT_EQ(s.m_rcCells.left, 28);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeSideHeadingResize", "SideHeadingDragging 28",
                                                "SideHeadingWidthSet 28"}));
  EXPECT_EQ(grid.SideHeading()->HitTestHeading(CPoint(10, 30), col, row, rect), kGridOk);
  // Column -1 now spans 8 to 28, so x 10 falls in it.
  EXPECT_EQ(col, -1);
}

TEST_F(GridWidget, TheCornerSizesBothHeadingsAndReportsItsClicks) {
  QWidget* corner = grid.CornerBox()->widget();
  // The corner matches the 40-wide side heading and the 20-high top heading.
  ASSERT_EQ(corner->size(), QSize(40, 20));
  // The right edge sizes the side heading.
  grid.log.clear();
  // x 38 is in reach of the corner's right edge at 40. The press captures the mouse for the
  // corner, and the width follows the pointer's x, so releasing at 60 sets 60.
  Move(corner, QPoint(38, 8));
  Mouse(corner, QEvent::MouseButtonPress, QPoint(38, 8), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(GetCapture(), grid.CornerBox());
  Move(corner, QPoint(60, 8), Qt::LeftButton);
  Mouse(corner, QEvent::MouseButtonRelease, QPoint(60, 8), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetSideHeadingWidth(), 60);
  EXPECT_EQ(grid.Sheet().m_rcCells.left, 60);
  EXPECT_EQ(GetCapture(), nullptr);
  // The resize is asked before the press is reported, and both corner reports carry processed 1
  // because the press hit an edge.
  EXPECT_EQ(grid.log, (std::vector<std::string>{"BeforeSideHeadingResize", "CornerLeft 1 1",
                                                "SideHeadingDragging 60", "SideHeadingWidthSet 60",
                                                "CornerLeft 0 1"}));
  // The bottom edge sizes the top heading, unless its dragging hook holds it.
  Move(corner, QPoint(20, 18));
  // y 18 is in reach of the bottom edge at 20, and releasing at 34 sets the top heading to 34.
  Mouse(corner, QEvent::MouseButtonPress, QPoint(20, 18), Qt::LeftButton, Qt::LeftButton);
  Move(corner, QPoint(20, 34), Qt::LeftButton);
  Mouse(corner, QEvent::MouseButtonRelease, QPoint(20, 34), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetTopHeadingHeight(), 34);
  EXPECT_EQ(grid.Sheet().m_rcCells.top, 34);
  // The corner's bottom edge asks the top heading's dragging hook, so an answer of 0 keeps 34.
  grid.headingDragAnswer = 0;
  Move(corner, QPoint(20, 32));
  Mouse(corner, QEvent::MouseButtonPress, QPoint(20, 32), Qt::LeftButton, Qt::LeftButton);
  Move(corner, QPoint(20, 50), Qt::LeftButton);
  Mouse(corner, QEvent::MouseButtonRelease, QPoint(20, 50), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(grid.GetTopHeadingHeight(), 34);
  // Away from the edges a press is only a click, which takes the focus to the cells.
  grid.log.clear();
  // (10,8) is away from both edges, so presses report processed 0 and size nothing.
  Move(corner, QPoint(10, 8));
  Click(corner, QPoint(10, 8));
  Mouse(corner, QEvent::MouseButtonPress, QPoint(10, 8), Qt::RightButton, Qt::RightButton);
  Mouse(corner, QEvent::MouseButtonRelease, QPoint(10, 8), Qt::RightButton, Qt::NoButton);
  Mouse(corner, QEvent::MouseButtonDblClick, QPoint(10, 8), Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(grid.log, (std::vector<std::string>{"CornerLeft 1 0", "CornerLeft 0 0", "CornerRight 1",
                                                "CornerRight 0", "CornerDouble"}));
  EXPECT_EQ(grid.GetSideHeadingWidth(), 60);
  EXPECT_TRUE(WaitFor([&] { return Cells()->hasFocus(); }));
}

TEST_F(GridWidget, TheTabStripScrollsByItsSmallBarAndToTheTabClicked) {
  grid.SetTabAreaWidth(220);
  grid.LayoutParts();
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(grid.AddSheetTab("Sheet " + std::to_string(i), i), kGridOk);
  CGridTabWnd* tabs = grid.TabWindow();
  QScrollBar* small = tabs->widget()->findChild<QScrollBar*>();
  ASSERT_NE(small, nullptr);
  // Twelve tabs overflow the 220-wide strip, so it can scroll by more than 20 pixels. Its small
  // bar ranges up to the same maximum.
  ASSERT_GT(tabs->MaxOffset(), 20);
  EXPECT_EQ(small->maximum(), tabs->MaxOffset());
  small->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // One small step scrolls 5 pixels. Two steps back stop at 0, and 400 steps forward stop at
  // MaxOffset.
  EXPECT_EQ(tabs->ScrollOffset(), 5);
  EXPECT_EQ(small->value(), 5);
  small->triggerAction(QAbstractSlider::SliderSingleStepSub);
  small->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(tabs->ScrollOffset(), 0);
  for (int i = 0; i < 400; ++i) small->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(tabs->ScrollOffset(), tabs->MaxOffset());
  // A click finds the tab under the scrolled strip and brings it wholly into view.
  for (int i = 0; i < 400; ++i) small->triggerAction(QAbstractSlider::SliderSingleStepSub);
  // Four steps from 0 give an offset of 20.
  for (int i = 0; i < 4; ++i) small->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const int offset = tabs->ScrollOffset();
  ASSERT_EQ(offset, 20);
  const int x = tabs->widget()->width() - 12;  // the strip's last tab, partly shown
  const int index = tabs->TabAt(x);
  ASSERT_GE(index, 0);
  Click(tabs->widget(), QPoint(x, 5));
  // Ids equal indexes here because tab i was added with id i, so the reported id is the index
  // under the pointer.
  EXPECT_EQ(grid.tabClicked, index);
  // The clicked tab is scrolled fully into view, and the small bar follows the new offset.
  EXPECT_GT(tabs->ScrollOffset(), offset);
  EXPECT_EQ(small->value(), tabs->ScrollOffset());
  // Widened by its sizing edge until every tab fits, the strip no longer scrolls.
  QWidget* strip = tabs->widget();
  // The pixels near the strip's right end are its sizing edge. Dragging them to 2000 widens the
  // strip, and the release frees the capture.
  const QPoint edge(strip->width() - 3, 5);
  Move(strip, edge);
  Mouse(strip, QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
  Move(strip, QPoint(2000, 5), Qt::LeftButton);
  Mouse(strip, QEvent::MouseButtonRelease, QPoint(2000, 5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_GT(strip->width(), 220);
}

TEST_F(GridWidget, TabClicksAreReportedAndLeaveTheSheet) {
  EXPECT_EQ(grid.SetSheetTotal(3), kGridOk);
  grid.SetTabAreaWidth(250);
  grid.LayoutParts();
  EXPECT_EQ(grid.AddSheetTab("One", 11), kGridOk);
  EXPECT_EQ(grid.AddSheetTab("Two", 12), kGridOk);
  EXPECT_EQ(grid.AddSheetTab("Three", 13), kGridOk);
  CGridTabWnd* tabs = grid.TabWindow();
  ASSERT_TRUE(tabs->widget()->isVisible());
  // The point lands in the middle of the second tab, "Two", whose id is 12.
  int x = tabs->SmallBarWidth() + tabs->Tabs()[0].width + 2 + tabs->Tabs()[1].width / 2;
  Click(tabs->widget(), QPoint(x, 5));
  EXPECT_EQ(grid.tabClicked, 12);
  // A tab click is only reported: the sheet on view stays 0, and so does the strip's current tab.
  EXPECT_EQ(grid.GetSelectedSheet(), 0);
  EXPECT_EQ(tabs->CurrentTab(), 0) << "the strip shows a sheet that is not on view";
  // A sheet the program chooses is the strip's current tab.
  EXPECT_EQ(grid.SelectSheet(2), kGridOk);
  EXPECT_EQ(tabs->CurrentTab(), 2);
  // Tabs 3 to 63 bring the count to 64, and the next one is refused with kGridOutOfRange.
  for (int i = 3; i < 64; ++i) EXPECT_EQ(grid.AddSheetTab("T", i), kGridOk);
  EXPECT_EQ(grid.AddSheetTab("Too many", 99), kGridOutOfRange);
}

TEST_F(GridWidget, ScrollBarsScrollTheView) {
  CGridVertBar* v = grid.VertBar();
  ASSERT_TRUE(v->widget()->isVisible());
  // A single step scrolls one row, and the bar's value tracks the view's top row.
  v->Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.GetViewTopRow(), 1);
  EXPECT_EQ(v->Bar()->value(), 1);
  v->Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_GT(grid.GetViewTopRow(), 5);
  v->Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(grid.GetViewTopRow(), grid.Sheet().m_maxTopRow);
  // WM_VSCROLL with the thumb position in the high word scrolls straight to row 3 and moves the
  // bar to match.
  grid.SendMessage(WM_VSCROLL, MAKEWPARAM(4 /*SB_THUMBPOSITION*/, 3));
  EXPECT_EQ(grid.GetViewTopRow(), 3);
  EXPECT_EQ(v->Bar()->value(), 3);
  // The current cell stays where it was.
  EXPECT_EQ(grid.GetCurrentRow(), 0);
}

// A grid shown empty and filled afterwards, as the lists are: each bar comes
// as soon as the parts outgrow the view and goes when they fit again, and the
// cells never lie under a bar.
TEST_F(GridWidget, BarsFollowTheCountsOfAGridFilledAfterItIsShown) {
  // The fixture grid has the same rectangle, so it is hidden while g is checked.
  grid.ShowWindow(SW_HIDE);
  TestGrid g;
  ASSERT_TRUE(g.CreateGrid(WS_VISIBLE, CRect(10, 10, 450, 330), &host, 101));
  ASSERT_EQ(g.SetColumnTotal(2), kGridOk);
  Drain();
  QWidget* vbar = g.VertBar()->widget();
  QWidget* hbar = g.HorzBar()->widget();
  QWidget* cells = g.CellArea()->widget();
  QWidget* whole = g.widget();
  // A bar can be visible with a zero size, so both conditions are needed to count it as shown.
  auto barShown = [](QWidget* bar) { return bar->isVisible() && !bar->size().isEmpty(); };
  EXPECT_FALSE(barShown(vbar));
  EXPECT_FALSE(barShown(hbar));

  // A hundred rows outgrow the view. The vertical bar takes the grid's right edge, and the cells
  // end left of it.
  ASSERT_EQ(g.SetRowTotal(100), kGridOk);
  Drain();
  ASSERT_TRUE(barShown(vbar));
  EXPECT_EQ(vbar->geometry().right(), whole->width() - 1);
  EXPECT_LE(cells->geometry().right(), vbar->geometry().left());
  EXPECT_FALSE(barShown(hbar));
  g.VertBar()->Bar()->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(g.GetViewTopRow(), g.Sheet().m_maxTopRow);
  // Scrolled to the end, the top row passes 80 with 100 rows.
  EXPECT_GT(g.GetViewTopRow(), 80);

  // Thirty columns outgrow the width, so the horizontal bar appears and the cells end above it.
  ASSERT_EQ(g.SetColumnTotal(30), kGridOk);
  Drain();
  ASSERT_TRUE(barShown(hbar));
  EXPECT_LE(cells->geometry().bottom(), hbar->geometry().top());

  // Back to 3 rows and 2 columns, both bars go and the cells reach the grid's right and bottom
  // edges.
  ASSERT_EQ(g.SetRowTotal(3), kGridOk);
  ASSERT_EQ(g.SetColumnTotal(2), kGridOk);
  Drain();
  EXPECT_FALSE(barShown(vbar));
  EXPECT_FALSE(barShown(hbar));
  EXPECT_EQ(cells->geometry().right(), whole->width() - 1);
  EXPECT_EQ(cells->geometry().bottom(), whole->height() - 1);
}

TEST_F(GridWidget, DropListOpensByButtonAndByEnter) {
  CGridCellValue cell;
  cell.GridCellSetText("a");
  // Choices are separated by line breaks, so this label gives three.
  cell.GridCellSetLabel("alpha\nbeta\ngamma\n");
  cell.GridCellSetCellType(1);
  EXPECT_EQ(grid.SetCell(1, 1, cell), kGridOk);
  EXPECT_EQ(grid.MoveToCell(1, 1), kGridOk);
  // Enter on this cell opens its list.
  Key(Cells(), Qt::Key_Return);
  CGridDropList* list = grid.DropList();
  ASSERT_TRUE(WaitFor([&] { return list->IsOpen(); }));
  EXPECT_EQ(list->Count(), 3);
  list->List()->setCurrentRow(1);
  // Enter in the list takes the current row, "beta", as the cell's text and closes the list.
  Key(list->widget(), Qt::Key_Return);
  EXPECT_FALSE(list->IsOpen());
  EXPECT_EQ(grid.GetCellText(1, 1).value_or(""), "beta");
  EXPECT_EQ(grid.Only("CellTypeEvent 1 1,1 10").size(), 4u);  // 100, 102, 101, 103

  // The button at the cell's right end opens it too; Escape leaves the cell.
  CRect r;
  EXPECT_EQ(grid.GetCellRectangle(1, 1, r), kGridOk);
  // Four pixels inside the cell's right end lies on its button, so a click there opens the list.
  Click(Cells(), QPoint(r.right - 4, (r.top + r.bottom) / 2));
  ASSERT_TRUE(WaitFor([&] { return list->IsOpen(); }));
  // Escape closes the list without changing the cell.
  Key(list->widget(), Qt::Key_Escape);
  EXPECT_FALSE(list->IsOpen());
  EXPECT_EQ(grid.GetCellText(1, 1).value_or(""), "beta");

  // Twenty choices show fifteen rows and a scroll bar.
  std::string many;
  for (int i = 0; i < 20; ++i) many += "item " + std::to_string(i) + "\n";
  EXPECT_EQ(grid.SetCellLabel(1, 1, many), kGridOk);
  Key(Cells(), Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return list->IsOpen(); }));
  EXPECT_EQ(list->Count(), 20);
  // The list shows 15 rows at most, so 20 choices need the vertical bar.
  EXPECT_EQ(list->VisibleRows(), 15);
  EXPECT_TRUE(WaitFor([&] { return list->List()->verticalScrollBar()->isVisible(); }));
  Key(list->widget(), Qt::Key_Escape);

  // An owner that answers 0 keeps the list closed.
  grid.listAnswer = 0;
  Key(Cells(), Qt::Key_Return);
  Drain();
  EXPECT_FALSE(list->IsOpen());
}

TEST_F(GridWidget, CopyGivesTabsAndLineFeedsAndCutClearsAfterwards) {
  grid.Sheet().m_selection->StartBlock(0, 0);
  grid.Sheet().m_selection->EndBlock(2, 1);
  // The block from 0,0 to 2,1 copies as three columns and two rows. Cells are separated by tabs
  // and rows by a line feed, with none at the end.
  EXPECT_EQ(grid.CopySelection(), kGridClipboardOk);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "0:0\t1:0\t2:0\n0:1\t1:1\t2:1");
  std::string back;
  EXPECT_EQ(grid.GetClipboardText(back), kGridClipboardOk);
  EXPECT_EQ(back, "0:0\t1:0\t2:0\n0:1\t1:1\t2:1");
  grid.Sheet().m_selection->StartBlock(3, 3);
  grid.Sheet().m_selection->EndBlock(3, 4);
  // Argument 1 makes it a cut: the cells are copied first, then cleared.
  EXPECT_EQ(grid.CopySelection(1), kGridClipboardOk);
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "3:3\n3:4");
  EXPECT_EQ(grid.GetCellText(3, 3).value_or(""), "");
}

TEST_F(GridWidget, F1AsksForHelpOnTheWindowUnderThePointerOrTheCurrentCell) {
  fw::ScopedHelpService help;
  EXPECT_EQ(grid.MoveToCell(2, 3), kGridOk);
  auto f1Over = [&](QWidget* w, QPoint p, QWidget* focus) {
    // The pointer is moved, but F1 goes to the focus widget. The help is for the part under the
    // pointer, or the current cell 2,3 when no grid part is under it.
    QCursor::setPos(w->mapToGlobal(p));
    grid.log.clear();
    Key(focus, Qt::Key_F1);
    return grid.Only("Help");
  };
  QWidget* outside = host.widget();
  // Outside the grid, and over the vertical bar, the current cell is reported. In the top heading
  // x 85 is column 1, and in the side heading y 45 is row 2.
  EXPECT_EQ(f1Over(outside, QPoint(500, 400), Cells()), (std::vector<std::string>{"Help 2,3 1"}));
  EXPECT_EQ(f1Over(grid.TopHeading()->widget(), QPoint(85, 10), Cells()),
            (std::vector<std::string>{"Help 1,-1 2"}));
  EXPECT_EQ(f1Over(grid.SideHeading()->widget(), QPoint(10, 45), Cells()),
            (std::vector<std::string>{"Help -1,2 3"}));
  EXPECT_EQ(f1Over(grid.CornerBox()->widget(), QPoint(3, 3), Cells()),
            (std::vector<std::string>{"Help -1,-1 4"}));
  EXPECT_EQ(f1Over(grid.VertBar()->widget(), QPoint(3, 30), Cells()),
            (std::vector<std::string>{"Help 2,3 6"}));
  // The cells answer cellHelp, 0x101, and the other sections answer 0x100 plus their section
  // numbers 2, 3, 4 and 6.
  EXPECT_EQ(help->requests(), (std::vector<unsigned>{0x101, 0x102, 0x103, 0x104, 0x106}));
  // F1 in the editor asks about the edited cell; a cell area answer of 0 shows nothing.
  ASSERT_EQ(grid.BeginCellEdit(), kGridOk);
  // The hook is still asked, but an answer of 0 makes no help request, and the edit goes on.
  grid.cellHelp = 0;
  EXPECT_EQ(f1Over(outside, QPoint(500, 400), EditorWidget()),
            (std::vector<std::string>{"Help 2,3 1"}));
  EXPECT_EQ(help->requests().size(), 5u);
  EXPECT_TRUE(grid.IsEditing());
}

TEST_F(GridWidget, AnAttachedFindDialogIsServedUntilItCloses) {
  fw::ScopedMessageSink messages;
  const UINT findMessage = CSheetGridCtrl::FindReplaceMessage();
  auto ask = [&](unsigned flags, const std::string& what, const std::string& with = {}) {
    GridFindRequest request{flags, what, with};
    // The request lives on this frame, which outlasts the synchronous SendMessage that reads it
    // through lParam.
    return grid.SendMessage(findMessage, 0, reinterpret_cast<LPARAM>(&request));
  };
  // Without a dialog the grid answers at once.
  EXPECT_EQ(ask(FR_DOWN | FR_WHOLEWORD, "0:5"), 1);
  EXPECT_EQ(grid.GetCurrentRow(), 0);
  CWnd dialog;
  ASSERT_TRUE(
      dialog.CreateEx(0, "", "Find", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 200, 80), nullptr, 0));
  grid.AttachFindDialog(&dialog);
  // The search runs down the current column.
  EXPECT_EQ(ask(FR_DOWN | FR_WHOLEWORD, "0:5"), kGridFound);
  EXPECT_EQ(grid.GetCurrentColumn(), 0);
  EXPECT_EQ(grid.GetCurrentRow(), 5);
  // The replace writes "found" into 0:5, then searches on, finds nothing, and shows one Not Found
  // message.
  EXPECT_EQ(ask(FR_DOWN | FR_WHOLEWORD | FR_REPLACE, "0:5", "found"), kGridNotFound);
  EXPECT_EQ(grid.GetCellText(0, 5).value_or(""), "found");
  ASSERT_EQ(messages->count(), 1u);
  EXPECT_EQ(messages->messages()[0].text, "Item not found");
  EXPECT_EQ(messages->messages()[0].caption, "Not Found");
  // Closing the dialog detaches it.
  EXPECT_EQ(ask(FR_DIALOGTERM, ""), 1);
  EXPECT_EQ(grid.FindDialog(), nullptr);
  EXPECT_EQ(ask(FR_DOWN, "0:7"), 1);
  EXPECT_EQ(grid.GetCurrentRow(), 5);
  // A dialog that went without saying so is not served either.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, "", "Find", WS_OVERLAPPED, CRect(0, 0, 200, 80), nullptr, 0));
  grid.AttachFindDialog(&other);
  // A dialog destroyed without sending FR_DIALOGTERM is not served either.
  EXPECT_TRUE(other.DestroyWindow());
  EXPECT_EQ(ask(FR_DOWN, "0:7"), 1);
  EXPECT_EQ(grid.GetCurrentRow(), 5);
}

TEST_F(GridWidget, WheelScrollsAndFinePartsAddUp) {
  auto wheel = [&](int delta) {
    QPoint p(50, 50);
    QWheelEvent e(QPointF(p), QPointF(Cells()->mapToGlobal(p)), QPoint(), QPoint(0, delta),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Cells(), &e);
  };
  // Qt gives 120 per notch, so -240 is two notches down, which scrolls 6 rows: three per notch.
  wheel(-240);
  EXPECT_EQ(grid.GetViewTopRow(), 6);
  // Half a notch scrolls nothing but is kept. The second half completes a notch and scrolls back
  // 3, to row 3.
  wheel(60);
  EXPECT_EQ(grid.GetViewTopRow(), 6);
  wheel(60);
  EXPECT_EQ(grid.GetViewTopRow(), 3);
}

TEST_F(GridWidget, CutLeavesTheCellsWhenTheClipboardFails) {
  grid.clipboardFails = 1;
  grid.Sheet().m_selection->StartBlock(0, 0);
  grid.Sheet().m_selection->EndBlock(1, 0);
  // The failed clipboard write stops the cut before the cells are cleared.
  EXPECT_EQ(grid.CopySelection(1), kGridClipboardNoText);
  EXPECT_EQ(grid.GetCellText(0, 0).value_or(""), "0:0");
  EXPECT_EQ(grid.GetCellText(1, 0).value_or(""), "1:0");
}

TEST_F(GridWidget, MenuCommandsNameTheCurrentCell) {
  EXPECT_EQ(grid.MoveToCell(2, 5), kGridOk);
  // Command 1005 is reported with the current cell 2,5 and section 1, while 999 gives no report.
  grid.SendMessage(WM_COMMAND, 1005);
  grid.SendMessage(WM_COMMAND, 999);
  EXPECT_EQ(grid.Only("MenuCommand"), (std::vector<std::string>{"MenuCommand 2,5 1 1005"}));
  // A message for a cell type that is not registered is answered with 1.
  EXPECT_EQ(grid.SendMessage(WM_GRID_CELLTYPE_MSG, 40, 0), 1);
}

TEST_F(GridWidget, TheEditorGrowsOverAnEmptyNeighbour) {
  EXPECT_EQ(grid.SetCellText(2, 1, ""), kGridOk);
  EXPECT_EQ(grid.SetCellText(3, 1, ""), kGridOk);
  EXPECT_EQ(grid.MoveToCell(1, 1), kGridOk);
  ASSERT_EQ(grid.BeginCellEdit(), kGridOk);
  QWidget* editor = EditorWidget();
  CRect own, next;
  EXPECT_EQ(grid.GetCellRectangle(1, 1, own), kGridOk);
  EXPECT_EQ(grid.GetCellRectangle(2, 1, next), kGridOk);
  // QRect's right() is one less than the exclusive edge, so at first the editor stops one pixel
  // inside the cell's right edge.
  EXPECT_EQ(editor->geometry().right() + 1, own.right - 1);
  for (int i = 0; i < 12; ++i) Key(editor, Qt::Key_W, Qt::NoModifier, "w");
  // Twelve w's are wider than the cell, so the editor has to grow.
  ASSERT_GT(QFontMetrics(editor->font()).horizontalAdvance(QString(12, 'w')), own.Width());
  // The editor grows right over the empty neighbour, stopping inside its right edge, while its
  // left stays put.
  EXPECT_EQ(editor->geometry().right() + 1, next.right - 1);
  EXPECT_EQ(editor->geometry().left(), own.left);
}

TEST_F(GridWidget, AMaskedCellIsEditedThroughItsMask) {
  CGridCellValue cell;
  cell.GridCellSetText("");
  cell.GridCellSetMask("00-00");
  EXPECT_EQ(grid.SetCell(2, 2, cell), kGridOk);
  EXPECT_EQ(grid.MoveToCell(2, 2), kGridOk);
  ASSERT_EQ(grid.BeginCellEdit(), kGridOk);
  // A cell with a mask is edited by the masked editor, not the default one.
  ASSERT_EQ(grid.GetActiveEditor(), grid.MaskedEditor());
  QWidget* editor = grid.MaskedEditor()->widget();
  for (const char* k : {"1", "2", "x", "3", "4", "5"})
    Key(editor, Qt::Key_0 + (k[0] >= '0' && k[0] <= '9' ? k[0] - '0' : 0), Qt::NoModifier, k);
  EXPECT_EQ(static_cast<CGridMaskedEdit*>(grid.MaskedEditor())->Text(), "12-34");
  Key(editor, Qt::Key_Return);
  ASSERT_TRUE(WaitFor([&] { return grid.GetCellText(2, 2).value_or("") == "12-34"; }));
}

TEST_F(GridWidget, AttachingToAControlMakesTheGridThere) {
  CFont font;
  LOGFONT lf = fw::DefaultGuiLogFont();
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  // The host's font is where the attached grid takes its default font, which must not be null
  // afterwards.
  host.SetFont(&font);
  TestGrid attached;
  // A control a dialog template made, left without an object of its own.
  CWnd placeholder;
  ASSERT_TRUE(placeholder.Create("", "", WS_CHILD | WS_VISIBLE, CRect(5, 5, 305, 205), &host, 78));
  QWidget* peer = placeholder.widget();
  // Unsubclassing leaves the widget with no object of its own, like a control made by a dialog
  // template. AttachToControl then takes over that very widget.
  placeholder.UnsubclassWindow();
  ASSERT_TRUE(attached.AttachToControl(78, &host));
  EXPECT_EQ(attached.widget(), peer);
  EXPECT_TRUE(attached.CellArea()->IsWindow());
  EXPECT_NE(attached.Sheet().m_defaultFont, nullptr);
  // No control has id 79, so attaching fails.
  EXPECT_FALSE(attached.AttachToControl(79, &host));
  EXPECT_EQ(attached.SetColumnTotal(2), kGridOk);
  EXPECT_EQ(attached.SetRowTotal(3), kGridOk);
  EXPECT_EQ(attached.MoveToCell(1, 2), kGridOk);
}

TEST_F(GridWidget, AGridMadeAgainAfterItsWindowWentHasItsPartsAgain) {
  ASSERT_TRUE(grid.DestroyWindow());
  EXPECT_FALSE(grid.CellArea()->IsWindow());
  ASSERT_TRUE(grid.CreateGrid(WS_VISIBLE, CRect(10, 10, 450, 330), &host, 100));
  EXPECT_TRUE(grid.CellArea()->IsWindow());
  EXPECT_TRUE(grid.TopHeading()->IsWindow());
  EXPECT_TRUE(grid.VertBar()->IsWindow());
  EXPECT_TRUE(grid.DefaultEditor()->IsWindow());
  // Made again, the parts are rebuilt. The cells start at the side heading's 40, and the cell
  // widget matches m_rcCells.
  EXPECT_EQ(grid.Sheet().m_rcCells.left, 40);
  EXPECT_EQ(grid.CellArea()->widget()->geometry(), grid.Sheet().m_rcCells.ToQt());
  EXPECT_EQ(grid.BeginCellEdit(), kGridOk);
  EXPECT_TRUE(grid.DefaultEditor()->widget()->isVisible());
  // Made already, it is not made twice.
  EXPECT_FALSE(grid.CreateGrid(WS_VISIBLE, CRect(10, 10, 450, 330), &host, 100));
}

TEST_F(GridWidget, PaintingTheLastRowAsksForMoreRowsOnce) {
  // With only 5 rows, painting reaches the last row. Two repaints still give a single request, for
  // 5 rows with a shortfall of 1.
  EXPECT_EQ(grid.SetRowTotal(5), kGridOk);
  grid.log.clear();
  Drain();
  grid.CellArea()->Invalidate(false);
  Drain();
  grid.CellArea()->Invalidate(false);
  Drain();
  EXPECT_EQ(grid.Only("RowsNeeded"), (std::vector<std::string>{"RowsNeeded 5,1"}));
}

TEST_F(GridWidget, DraggingARowEdgeInUniformModeNeverReachesZero) {
  // In shared mode one height serves every row, so dragging row 0's edge changes row 7 too.
  EXPECT_EQ(grid.SetSharedRowHeight(1), kGridOk);
  grid.LayoutParts();
  QWidget* side = grid.SideHeading()->widget();
  Move(side, QPoint(20, 20));  // bottom edge of row 0
  ASSERT_TRUE(grid.SideHeading()->IsHot());
  Mouse(side, QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton, Qt::LeftButton);
  Move(side, QPoint(20, 30), Qt::LeftButton);
  EXPECT_EQ(grid.GetRowHeight(7), 30);  // every row shares the height
  // Dragging above the heading's top would make the height negative. It stays at least 1, and only
  // one height is set on release.
  Move(side, QPoint(20, -15), Qt::LeftButton);
  Mouse(side, QEvent::MouseButtonRelease, QPoint(20, -15), Qt::LeftButton, Qt::NoButton);
  EXPECT_GE(grid.GetRowHeight(0), 1);
  EXPECT_EQ(grid.Only("RowHeightSet").size(), 1u);
  grid.LayoutParts();
  // The largest top row is worked out from the shared height and must not be negative.
  EXPECT_GE(grid.Sheet().m_maxTopRow, 0);
}

TEST_F(GridWidget, DraggingBelowTheCellsKeepsScrolling) {
  grid.Sheet().m_opt.dragScrollPause = 20;
  // The press moves to 1,1 and captures the mouse, so the moves below the cells belong to this
  // drag.
  Mouse(Cells(), QEvent::MouseButtonPress, CellCentre(1, 1), Qt::LeftButton, Qt::LeftButton);
  ASSERT_EQ(grid.GetCurrentRow(), 1);
  QPoint below(CellCentre(1, 1).x(), Cells()->height() + 10);
  // Moving below the cells moves the current cell down and scrolls at once.
  Move(Cells(), below, Qt::LeftButton);
  const int first = grid.GetCurrentRow();
  EXPECT_GT(first, 1);
  // Holding the pointer there goes on scrolling, paced by the timer.
  EXPECT_TRUE(WaitFor([&] { return grid.GetCurrentRow() >= 20; }, 3000));
  EXPECT_GT(grid.GetViewTopRow(), 0);
  // After the release nothing changes during half a second of event processing, so the scrolling
  // timer has stopped.
  Mouse(Cells(), QEvent::MouseButtonRelease, below, Qt::LeftButton, Qt::NoButton);
  const int stopped = grid.GetCurrentRow();
  Drain();
  QDeadlineTimer pause(500);
  while (!pause.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(grid.GetCurrentRow(), stopped);
  EXPECT_EQ(grid.GetCurrentColumn(), 1);
}

// Grabs the widget's area from the screen through its top-level window, so the image is what was
// really painted, not a fresh render of the widget.
QImage ScreenImage(QWidget* w) {
  QWidget* top = w->window();
  QPoint at = w->mapTo(top, QPoint(0, 0));
  QScreen* screen = top->screen();
  return screen->grabWindow(top->winId(), at.x(), at.y(), w->width(), w->height()).toImage();
}

// Pixels darker than the grid lines inside a cell, a margin in from its edges.
int DarkPixels(const QImage& image, const CRect& r) {
  int n = 0;
  // The 2-pixel margin keeps grid lines and frames out, and a gray level below 128 counts as text.
  for (int y = r.top + 2; y < r.bottom - 2; ++y)
    for (int x = r.left + 2; x < r.right - 2; ++x)
      if (qGray(image.pixel(x, y)) < 128) ++n;
  return n;
}

TEST_F(GridWidget, LongTextRunsIntoEmptyNeighboursAndLeavesThemWhenShortened) {
  EXPECT_EQ(grid.SetCellText(2, 1, ""), kGridOk);
  EXPECT_EQ(grid.SetCellText(3, 1, ""), kGridOk);
  // Forty W's overflow column 1 and are drawn into the empty columns 2 and 3.
  EXPECT_EQ(grid.SetCellText(1, 1, std::string(40, 'W')), kGridOk);
  grid.CellArea()->Invalidate(false);
  Drain();
  CRect second, third;
  EXPECT_EQ(grid.GetCellRectangle(2, 1, second), kGridOk);
  EXPECT_EQ(grid.GetCellRectangle(3, 1, third), kGridOk);
  QImage shown = ScreenImage(Cells());
  EXPECT_GT(DarkPixels(shown, second), 0);
  EXPECT_GT(DarkPixels(shown, third), 0);
  // Only the changed cell is repainted; the neighbours it ran into follow.
  EXPECT_EQ(grid.SetCellText(1, 1, "W"), kGridOk);
  // Only cell 1,1 is asked to repaint, yet the neighbours the text had run into are cleared as
  // well.
  grid.RepaintCell(1, 1);
  Drain();
  shown = ScreenImage(Cells());
  EXPECT_EQ(DarkPixels(shown, second), 0);
  EXPECT_EQ(DarkPixels(shown, third), 0);
  EXPECT_EQ(grid.SetCellText(1, 1, std::string(40, 'W')), kGridOk);
  grid.RepaintCell(1, 1);
  Drain();
  shown = ScreenImage(Cells());
  EXPECT_GT(DarkPixels(shown, second), 0);
  EXPECT_GT(DarkPixels(shown, third), 0);
  // Once everything is shown, the cell area stops painting.
  struct PaintCounter : QObject {
    int paints = 0;
    // Counts paint events without consuming them.
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  Cells()->installEventFilter(&counter);
  Drain();
  // After one Drain the count is reset. A second Drain must bring no paint, so nothing keeps
  // requesting repaints.
  counter.paints = 0;
  Drain();
  EXPECT_EQ(counter.paints, 0);
  Cells()->removeEventFilter(&counter);
}

TEST_F(GridWidget, ScreenAfterScrollsAndUpdatesEqualsAFreshRender) {
  Drain();
  // Each round moves down, changes one cell and repaints just that cell, so the screen is built
  // from many partial updates.
  for (int i = 0; i < 7; ++i) {
    Key(Cells(), Qt::Key_Down);
    EXPECT_EQ(grid.SetCellText(i % 6, i + 3, "changed " + std::to_string(i)), kGridOk);
    grid.RepaintCell(i % 6, i + 3);
    Drain();
  }
  EXPECT_EQ(grid.ScrollToRow(9), kGridOk);
  Drain();
  EXPECT_EQ(grid.ScrollToRow(8), kGridOk);
  EXPECT_EQ(grid.ScrollToColumn(1), kGridOk);
  Drain();
  Key(Cells(), Qt::Key_Right);
  Drain();
  QImage shown = ScreenImage(Cells());
  // The picture holds cells, not an empty surface.
  std::set<QRgb> colours;
  // Sampling every third pixel, more than two colours shows real cells were drawn.
  for (int y = 0; y < shown.height(); y += 3)
    for (int x = 0; x < shown.width(); x += 3) colours.insert(shown.pixel(x, y));
  ASSERT_GT(colours.size(), 2u);

  // A second grid is given the same content, current cell and scroll position, and then painted
  // from scratch.
  TestGrid fresh;
  Make(fresh, 6, 40);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(fresh.SetCellText(i % 6, i + 3, "changed " + std::to_string(i)), kGridOk);
  EXPECT_EQ(fresh.MoveToCell(grid.GetCurrentColumn(), grid.GetCurrentRow()), kGridOk);
  EXPECT_EQ(fresh.ScrollToRow(grid.GetViewTopRow()), kGridOk);
  EXPECT_EQ(fresh.ScrollToColumn(grid.GetViewLeftCol()), kGridOk);
  // Both grids share one rectangle in the host, so the original is hidden and the fresh one is the
  // grid shown there.
  grid.ShowWindow(SW_HIDE);
  fresh.CellArea()->SetFocus();
  grid.CellArea()->SetFocus();  // same focus state: the focus frame is drawn in both
  fresh.ShowWindow(SW_SHOW);
  fresh.CellArea()->SetFocus();
  Drain();
  fresh.CellArea()->Invalidate(false);
  Drain();
  QImage expected = ScreenImage(fresh.CellArea()->widget());
  // Pixel by pixel, the screen after the partial updates must equal the fresh paint.
  ASSERT_EQ(shown.size(), expected.size());
  int differing = 0;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x)
      if (shown.pixel(x, y) != expected.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
}

}  // namespace

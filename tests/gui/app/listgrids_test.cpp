// The switch and configuration lists as real windows on the project
// document: typing into the new-entry row, Escape, heading clicks, the drop
// lists and the MAC-prefix cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>

#include "grid/gridcellvalue.h"
#include "gui_helpers.h"
#include "platform/gui/services.h"
#include "tests/unit/app/doc_fixture.h"
#include "tools/configlistgrid.h"
#include "tools/itemtypebase.h"
#include "tools/switchlistgrid.h"

namespace fwtest {
namespace {

// The panes' part the shell will do: hints go to the grids.
class CPanesView : public CView {
 public:
  // The two grids that project hints are passed to; SetUp fills both before the view joins the
  // document, because OnUpdate uses them without a null check.
  CSwitchListGrid* switches = nullptr;
  CConfigListGrid* configs = nullptr;
  // Only a hint object that is a CIndexPair is passed on, both of its indices to each grid, the
  // switch list first; any other hint is ignored.
  void OnUpdate(CView*, LPARAM, CObject* object) override {
    if (auto* pair = dynamic_cast<CIndexPair*>(object)) {
      switches->OnProjectHint(pair->first, pair->second);
      configs->OnProjectHint(pair->first, pair->second);
    }
  }
};

// Builds one mouse event at the widget-local point p, with its screen position taken from the
// widget. sendEvent delivers it at once, so the grid has handled it before this returns; b is the
// button that changed and held the buttons down after the event.
void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held, Qt::MouseButton b) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), b, held, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &e);
}
void Click(QWidget* w, QPoint p) {
  Mouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  // A release reports no button held, since the left button is up once it is released.
  Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton);
}
// Sends the sequence real input gives: a full click first, then the double-click event and a
// second release at the same point.
void DoubleClick(QWidget* w, QPoint p) {
  Click(w, p);
  Mouse(w, QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
  Mouse(w, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::LeftButton);
}

class ListGrids : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    // One 900 by 500 host holds both grids side by side: configurations at x 0 to 200, switches at
    // x 210 to 880, both 400 high.
    ASSERT_TRUE(host.CreateEx(0, "", "lists", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 900, 500),
                              nullptr, 0));
    ASSERT_TRUE(configs.CreateGrid(WS_VISIBLE, CRect(0, 0, 200, 400), &host, 1234));
    ASSERT_TRUE(switches.CreateGrid(WS_VISIBLE, CRect(210, 0, 880, 400), &host, 1235));
    EXPECT_EQ(switches.SetProject(doc.get()), 5);
    EXPECT_EQ(configs.SetProject(doc.get()), 1);
    panes.switches = &switches;
    panes.configs = &configs;
    // The pointers are set before the view joins the document, so the first hint already finds
    // both grids.
    doc->AddView(&panes);
    panes.OnInitialUpdate();
    // The host must be the active window, or clicks and keys sent to the grids would not give them
    // the focus.
    Activate(host.widget());
  }
  void TearDown() override {
    // The view goes first, so no hint reaches a grid while it is being detached from the project.
    doc->RemoveView(&panes);
    // The windows go before the document they show.
    switches.SetProject(nullptr);
    configs.SetProject(nullptr);
    EXPECT_TRUE(host.DestroyWindow());
    // Lets events queued by the destruction run while the document still exists.
    Drain();
    DocTest::TearDown();
  }

  // Cells live in a child window with its own id; clicks, keys and cell coordinates all belong to
  // that child, not to the grid itself.
  static QWidget* CellsOf(CSheetGridCtrl& g) { return g.GetDlgItem(kGridCellAreaId)->widget(); }
  static QPoint Centre(CSheetGridCtrl& g, int col, int row) {
    CRect r;
    // A failed lookup is reported here and the test carries on with whatever the rectangle holds.
    EXPECT_EQ(g.GetCellRectangle(col, row, r), kGridOk);
    // Integer midpoint: a cell spanning x 10 to 61 is clicked at x 35.
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Double-clicks a cell, types the text and ends with the key.
  void TypeInto(CSheetGridCtrl& g, int col, int row, const QString& text, Qt::Key end) {
    DoubleClick(CellsOf(g), Centre(g, col, row));
    QWidget* editor = QApplication::focusWidget();
    // A double-click that opens no editor leaves the focus on the cell area.
    ASSERT_NE(editor, CellsOf(g)) << "no edit started";
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, end);
    Drain();
    // Ends any edit Enter continued in the next row, so the next step starts from the cell area.
    LeaveContinuedEdit(g);
  }
  // Enter goes on editing in the next row; that edit is left alone.
  void LeaveContinuedEdit(CSheetGridCtrl& g) {
    // Any focused widget other than the cell area is taken to be that continued editor; Escape
    // ends it without storing.
    if (QWidget* next = QApplication::focusWidget(); next && next != CellsOf(g)) {
      QTest::keyClick(next, Qt::Key_Escape);
      Drain();
    }
  }
  void ClickHeading(CSheetGridCtrl& g, int col) {
    CRect r;
    EXPECT_EQ(g.GetCellRectangle(col, 0, r), kGridOk);  // the heading lines up with the cells
    // The y of 5 pixels is inside the heading strip, which has its own child window.
    Click(g.GetDlgItem(kGridTopHeadingId)->widget(), QPoint((r.left + r.right) / 2, 5));
  }
  std::vector<std::string> SwitchOrder() {
    std::vector<std::string> names;
    // Rows are walked until SwitchAtRow returns null, which happens at the new-entry row after the
    // last switch.
    for (int row = 0; const CSwitchEntry* e = switches.SwitchAtRow(row); ++row)
      names.push_back(e->GetName());
    return names;
  }
  // Opens the drop list of a cell and chooses the entry with the text.
  bool Choose(CSheetGridCtrl& g, int col, int row, const std::string& text) {
    EXPECT_EQ(g.MoveToCell(col, row), kGridOk);
    // Enter on a drop-list cell opens its list as a child of the cell area.
    QTest::keyClick(CellsOf(g), Qt::Key_Return);
    QListWidget* list = nullptr;
    WaitFor([&] {
      list = CellsOf(g)->findChild<QListWidget*>();
      return list && list->isVisible();
    });
    // The wait's result is not used, so the list is looked at again; a list that never showed
    // gives false.
    if (!list || !list->isVisible()) return false;
    // Only an exact, case-sensitive match counts; without one the function returns false with no
    // choice made.
    const auto found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    if (found.isEmpty()) return false;
    list->setCurrentItem(found.front());
    // Enter on the list stores the current item, as a user choosing by keys does.
    QTest::keyClick(list, Qt::Key_Return);
    Drain();
    return true;
  }
  std::vector<std::string> Options(CSheetGridCtrl& g, int col, int row) {
    CGridCellValue cell;
    g.GetCell(col, row, cell);
    // The cell's label carries all of the drop list's entries in one string, which
    // SplitGridOptions splits.
    return SplitGridOptions(cell.GridCellGetLabel() ? *cell.GridCellGetLabel() : "");
  }

  CWnd host;
  CConfigListGrid configs;
  CSwitchListGrid switches;
  CPanesView panes;
};

TEST_F(ListGrids, TypingANameIntoTheNewEntryRowMakesASwitchAndEscapeDoesNot) {
  AddSwitch("Alpha");
  AddSwitch("Bravo");
  AddSwitch("Charlie");
  // Three switches give four rows: one per switch and the new-entry row at the end.
  EXPECT_EQ(switches.GetRowTotal(), 4);
  Clean();
  // Row 3 is the new-entry row, so Enter there adds a switch and a new empty row appears (5 rows).
  TypeInto(switches, 0, 3, "Delta", Qt::Key_Return);
  ASSERT_EQ(doc->GetSwitches().GetCount(), 4);
  EXPECT_EQ(Switch(3).GetName(), "Delta");
  EXPECT_EQ(switches.GetRowTotal(), 5);
  EXPECT_TRUE(doc->IsModified());

  Clean();
  // Row 4 is the new new-entry row; Escape throws the typed text away, so nothing is added or
  // marked changed.
  TypeInto(switches, 0, 4, "Echo", Qt::Key_Escape);
  EXPECT_EQ(doc->GetSwitches().GetCount(), 4);
  EXPECT_EQ(switches.GetRowTotal(), 5);
  EXPECT_FALSE(doc->IsModified());

  // Renaming to a name in use says so; the name stays.
  const int row = 0;
  const std::string before = switches.SwitchAtRow(row)->GetName();
  // DELTA clashes with Delta although the case differs; the comma in the next edit is refused, and
  // each refusal gives one message in that order.
  TypeInto(switches, 0, row, "DELTA", Qt::Key_Return);
  TypeInto(switches, 0, row, ",", Qt::Key_Return);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"The entered name is already in use.",
                                               "The entered name contains invalid characters."}));
  EXPECT_EQ(switches.SwitchAtRow(row)->GetName(), before);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(ListGrids, TheMacColumnTakesOnlyItsOwnForm) {
  // With no switches, row 0 is the new-entry row: the typed address makes a switch, stored
  // upper-case, and its name is built from it.
  TypeInto(switches, 2, 0, "1a:2B:3c", Qt::Key_Return);
  ASSERT_EQ(doc->GetSwitches().GetCount(), 1);
  EXPECT_EQ(Switch(0).GetMacSuffix(), "1A:2B:3C");
  EXPECT_EQ(Switch(0).GetName(), "RS_1A_2B_3C");
  Clean();
  // Without colons the text is refused, and the stored address and the modified flag stay as they
  // were.
  TypeInto(switches, 2, 0, "1a2b3c", Qt::Key_Return);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid MAC address format. Must be of the form "
                                              "XX:XX:XX where XX digits are hexadecimal."});
  EXPECT_EQ(Switch(0).GetMacSuffix(), "1A:2B:3C");
  EXPECT_FALSE(doc->IsModified());
  // Not in the new-entry row either.
  Clean();
  // Row 1 is the new-entry row here; the bad hex digits are refused and no switch is added.
  TypeInto(switches, 2, 1, "zz:00:00", Qt::Key_Return);
  EXPECT_EQ(doc->GetSwitches().GetCount(), 1);
  EXPECT_EQ(messages->count(), 1u);

  // An address another switch has (letter case aside) is refused as for a
  // found switch, on a switch's row and on the new-entry row.
  const int second = AddSwitch("Second", "44:55:66");
  // Which row holds Second depends on the list's sort, so it is looked up.
  const int row = switches.SwitchIndexAtRow(0) == second ? 0 : 1;
  Clean();
  TypeInto(switches, 2, row, "1a:2b:3C", Qt::Key_Return);
  // With two switches, row 2 is the new-entry row.
  TypeInto(switches, 2, 2, "1A:2B:3C", Qt::Key_Return);
  const std::string same = "A switch exists in this project with the same MAC address (1A:2B:3C). ";
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{same + "The address of the switch will not be changed.",
                                      same + "The switch will not be added."}));
  EXPECT_EQ(*switches.GetCellText(2, row), "44:55:66");
  EXPECT_EQ(doc->GetSwitches().GetCount(), 2);
}

TEST_F(ListGrids, TheDropListsOfferModelsAndCompatibleConfigurations) {
  doc->AddNewConfig("Five");
  CSwitchConfig nine;
  nine.SetPortCount(9);
  nine.SetName("Nine");
  doc->AddConfig(nine);
  // The port count of the model decides which configurations are offered: here only Five, never
  // Nine.
  const int s = AddSwitch("Alpha", "", "QV-5KP-1");
  std::vector<std::string> models;
  std::vector<std::string> parts;
  CSwitchConfigStore::FillModelLists(models, &parts);
  EXPECT_EQ(Options(switches, 1, 0), parts);
  EXPECT_EQ(Options(switches, 3, 0), std::vector<std::string>{"Five"});
  // The new-entry row has no switch to match: everything is offered.
  EXPECT_EQ(Options(switches, 3, 1), (std::vector<std::string>{"Five", "Nine"}));
  // The model and configuration columns are chosen, never typed.
  DoubleClick(CellsOf(switches), Centre(switches, 1, 0));
  // A double-click on the model column opens no editor; the focus stays on the cells.
  EXPECT_EQ(QApplication::focusWidget(), CellsOf(switches));

  Clean();
  ASSERT_TRUE(Choose(switches, 3, 0, "Five"));
  EXPECT_EQ(Switch(s).GetConfig().GetName(), "Five");
  EXPECT_TRUE(doc->IsModified());
  // A model of nine ports: its port count follows, and the configuration is now the wrong one.
  ASSERT_TRUE(Choose(switches, 1, 0, "QV-9KP-1"));
  EXPECT_EQ(Switch(s).GetPart().portCount, 9);
  EXPECT_EQ(Options(switches, 3, 0), std::vector<std::string>{"Nine"});
  CGridCellValue cell;
  switches.GetCell(3, 0, cell);
  EXPECT_EQ(cell.GridCellGetBackColorOrDefault(), CSwitchConfigItemType::kWarningColour);
  // Choosing in the new-entry row makes a switch.
  ASSERT_TRUE(Choose(switches, 1, 1, "QV-5KP-2"));
  ASSERT_EQ(doc->GetSwitches().GetCount(), 2);
  EXPECT_EQ(Switch(1).GetPart().partNumber, "QV-5KP-2");
  EXPECT_EQ(switches.GetRowTotal(), 3);
}

TEST_F(ListGrids, HeadingClicksSortDescendingThenAscendingIgnoringCase) {
  AddSwitch("bravo", "00:00:02");
  AddSwitch("Alpha", "00:00:03");
  AddSwitch("charlie", "00:00:01");
  // Reloaded rows start in ascending name order, ignoring case, so Alpha comes before bravo.
  switches.LoadProjectRows();
  EXPECT_EQ(SwitchOrder(), (std::vector<std::string>{"Alpha", "bravo", "charlie"}));
  // The first click on a column sorts it descending.
  ClickHeading(switches, 0);
  EXPECT_EQ(switches.GetSortColumn(), 0);
  EXPECT_FALSE(switches.IsSortAscending());
  EXPECT_EQ(SwitchOrder(), (std::vector<std::string>{"charlie", "bravo", "Alpha"}));
  ClickHeading(switches, 0);
  EXPECT_EQ(SwitchOrder(), (std::vector<std::string>{"Alpha", "bravo", "charlie"}));
  ClickHeading(switches, 2);  // the flag flips whatever column was clicked
  EXPECT_EQ(switches.GetSortColumn(), 2);
  // Addresses are 02, 03 and 01; the flag was ascending, flips to descending, and the order by
  // address is Alpha (03), bravo (02), charlie (01).
  EXPECT_EQ(SwitchOrder(), (std::vector<std::string>{"Alpha", "bravo", "charlie"}));
  ClickHeading(switches, 2);
  EXPECT_EQ(SwitchOrder(), (std::vector<std::string>{"charlie", "bravo", "Alpha"}));
  // The heading shows the arrow on the sort column.
  CGridCellValue heading;
  // Row -1 is the heading row.
  switches.GetCell(2, -1, heading);
  EXPECT_EQ(heading.GridCellGetTypeStyle(), 0x12);

  doc->AddNewConfig("b");
  doc->AddNewConfig("A");
  doc->AddNewConfig("c");
  // One click sorts the configurations descending while ignoring case: c, b, A.
  ClickHeading(configs, 0);
  std::vector<std::string> titles;
  for (int row = 0; const CSwitchConfig* c = configs.ConfigAtRow(row); ++row)
    titles.push_back(c->GetName());
  EXPECT_EQ(titles, (std::vector<std::string>{"c", "b", "A"}));
}

TEST_F(ListGrids, TypingIntoTheConfigurationListAddsRenamesAndEscapes) {
  QWidget* cells = CellsOf(configs);
  EXPECT_EQ(configs.MoveToCell(0, 0), kGridOk);
  // The first key typed into the cells opens the editor, so the rest is typed into the widget that
  // now has the focus.
  QTest::keyClicks(cells, "P");
  QTest::keyClicks(QApplication::focusWidget(), "lant");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Drain();
  LeaveContinuedEdit(configs);
  ASSERT_EQ(doc->GetStore().GetCount(), 1);
  EXPECT_EQ(Config(0).GetName(), "Plant");
  // One configuration and the new-entry row.
  EXPECT_EQ(configs.GetRowTotal(), 2);
  EXPECT_TRUE(doc->IsModified());

  Clean();
  TypeInto(configs, 0, 1, "Never", Qt::Key_Escape);
  EXPECT_EQ(doc->GetStore().GetCount(), 1);
  EXPECT_FALSE(doc->IsModified());
  // PLANT clashes with Plant although the case differs, and nothing is added.
  TypeInto(configs, 0, 1, "PLANT", Qt::Key_Return);
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"The entered switch configuration name is already in use."});
  EXPECT_EQ(doc->GetStore().GetCount(), 1);

  // The current row is the document's selection.
  EXPECT_EQ(configs.MoveToCell(0, 0), kGridOk);
  EXPECT_EQ(doc->GetSelectedConfigIndex(), 0);
  EXPECT_EQ(configs.MoveToCell(0, 1), kGridOk);
  // The new-entry row selects no configuration, shown as -1.
  EXPECT_EQ(doc->GetSelectedConfigIndex(), -1);
  // Rename in place.
  Clean();
  EXPECT_EQ(configs.MoveToCell(0, 0), kGridOk);
  configs.SetRepaintEnabled(1);
  TypeInto(configs, 0, 0, "Hall", Qt::Key_Return);
  EXPECT_EQ(Config(0).GetName(), "Hall");
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ListGrids, DeletedRowsGoAndTheMacCellDrawsItsPrefix) {
  const int a = AddSwitch("Alpha", "AB:CD:EF");
  AddSwitch("Bravo");
  // Deleting asks first; the queued Yes lets it go through.
  messages->QueueAnswer(IDYES);
  doc->DeleteSwitch(a);
  EXPECT_EQ(switches.GetRowTotal(), 2);
  EXPECT_EQ(switches.SwitchAtRow(0)->GetName(), "Bravo");
  EXPECT_EQ(switches.SwitchIndexAtRow(1), -1);
  // Bravo moves up to row 0 and row 1 becomes the new-entry row, with no switch index.
  EXPECT_TRUE(switches.IsNewEntryRow(1));

  const int idx = doc->AddSwitchFromField(kSwitchColMac, "12:34:56");
  ASSERT_GE(idx, 0);
  int row = 0;
  while (switches.SwitchIndexAtRow(row) != idx) ++row;
  CGridCellValue cell;
  switches.GetCell(2, row, cell);
  ASSERT_NE(cell.GridCellGetLabel(), nullptr);
  EXPECT_EQ(*cell.GridCellGetLabel(), "02:4B:33:");
  auto* type =
      dynamic_cast<CMacPrefixCellType*>(switches.GetCellTypeObject(cell.GridCellGetCellType()));
  ASSERT_NE(type, nullptr);
  // Drawn: the grey prefix at the left, the suffix to its right, never over it.
  CImageDC dc(160, 18);
  type->DrawCell(dc, CRect(0, 0, 160, 18), 2, row, cell, false, false);
  const QImage& image = dc.Snapshot();
  const int labelWidth = type->LabelWidth("02:4B:33:");
  ASSERT_GT(labelWidth, 10);
  bool grey = false, dark = false;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() == 122 && c.green() == 122 && c.blue() == 122) {
        grey = true;
        // Grey prefix pixels may reach two pixels past the label width, to allow for anti-aliasing
        // at its last character.
        EXPECT_LT(x, labelWidth + 2);
      }
      if (c.red() < 60 && c.green() < 60 && c.blue() < 60) {
        dark = true;
        // Dark suffix pixels never start before the label width, so the suffix is not drawn over
        // the prefix.
        EXPECT_GE(x, labelWidth);
      }
    }
  EXPECT_TRUE(grey);
  EXPECT_TRUE(dark);
  // The editor starts after the label.
  CRect edit(0, 0, 160, 18);
  type->GetEditRect(edit);
  EXPECT_EQ(edit.left, labelWidth);
}

TEST_F(ListGrids, RightClicksGoToTheMainWindowInScreenCoordinates) {
  AddSwitch("Alpha");
  doc->AddNewConfig("Plant");
  std::vector<std::pair<UINT, CPoint>> got;
  for (UINT msg : {WM_SWITCHLIST_CONTEXT, WM_CONFIGLIST_CONTEXT})
    host.SetMessageHandler(msg, [&got, msg](WPARAM w, LPARAM) {
      // The WPARAM points to the click point in screen coordinates; it is copied out at once.
      got.emplace_back(msg, *reinterpret_cast<CPoint*>(w));
      return LRESULT(0);
    });
  const QPoint p = Centre(switches, 0, 0);
  QWidget* cells = CellsOf(switches);
  // The switch list gets a full right click and the configuration list only a press, and the check
  // expects exactly one message from each.
  Mouse(cells, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
  Mouse(cells, QEvent::MouseButtonRelease, p, Qt::NoButton, Qt::RightButton);
  const QPoint c = Centre(configs, 0, 0);
  Mouse(CellsOf(configs), QEvent::MouseButtonPress, c, Qt::RightButton, Qt::RightButton);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, WM_SWITCHLIST_CONTEXT);
  CRect window;
  switches.GetWindowRect(&window);
  // Screen x is the grid's window left plus its side heading width plus the x inside the cell
  // area, as the cell area sits to the right of the side heading; y is worked out the same way
  // with the top heading.
  EXPECT_EQ(got[0].second.x, window.left + switches.GetSideHeadingWidth() + p.x());
  EXPECT_EQ(got[0].second.y, window.top + switches.GetTopHeadingHeight() + p.y());
  EXPECT_EQ(got[1].first, WM_CONFIGLIST_CONTEXT);
}

TEST_F(ListGrids, PasteFillsAnEditorOfTheCurrentCell) {
  AddSwitch("Alpha");
  ASSERT_TRUE(fw::SetClipboardText("Pasted\nSecond line"));  // its first line
  // Row 1 is the new-entry row, so the pasted first line becomes a new switch name once Enter
  // stores it.
  EXPECT_EQ(switches.MoveToCell(0, 1), kGridOk);
  EXPECT_EQ(switches.PasteIntoEditor(), 0);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, CellsOf(switches));
  QTest::keyClick(editor, Qt::Key_Return);
  Drain();
  LeaveContinuedEdit(switches);
  ASSERT_EQ(doc->GetSwitches().GetCount(), 2);
  EXPECT_EQ(Switch(1).GetName(), "Pasted");
  // A drop-list cell takes only one of its entries, as if chosen there; the
  // command is not offered for another text.
  EXPECT_EQ(switches.MoveToCell(1, 0), kGridOk);
  EXPECT_FALSE(switches.CanPasteIntoEditor());
  // A nonzero result means nothing was pasted, as the text matches no model.
  EXPECT_NE(switches.PasteIntoEditor(), 0);
  ASSERT_EQ(doc->AddNewConfig("Plant"), 0);
  ASSERT_TRUE(fw::SetClipboardText("Plant\n"));
  EXPECT_EQ(switches.MoveToCell(kSwitchColConfig, 0), kGridOk);
  EXPECT_TRUE(switches.CanPasteIntoEditor());
  // Plant matches the configuration list's entry and is stored straight away, with no edit left
  // open.
  EXPECT_EQ(switches.PasteIntoEditor(), 0);
  EXPECT_EQ(Switch(0).GetConfig().GetName(), "Plant");

  // A configuration's name, with no edit open and into one open at its
  // caret: a pasted comma is told and dropped as a typed one is.
  ASSERT_TRUE(fw::SetClipboardText("Yard\nSecond line"));
  // Row 1 of the configuration list is its new-entry row; the paste opens an editor holding Yard.
  EXPECT_EQ(configs.MoveToCell(0, 1), kGridOk);
  EXPECT_TRUE(configs.CanPasteIntoEditor());
  EXPECT_EQ(configs.PasteIntoEditor(), 0);
  ASSERT_TRUE(configs.IsEditing());
  ASSERT_TRUE(fw::SetClipboardText(",2"));
  EXPECT_TRUE(configs.CanPasteIntoEditor());
  EXPECT_EQ(configs.PasteIntoEditor(), 0);
  Clean();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  Drain();
  LeaveContinuedEdit(configs);
  // The comma is refused with a message and dropped, so Yard followed by 2 is stored as Yard2.
  EXPECT_EQ(Texts(), std::vector<std::string>{"Invalid character(s) found: ,"});
  ASSERT_EQ(doc->GetStore().GetCount(), 2);
  EXPECT_EQ(Config(1).GetName(), "Yard2");
}

}  // namespace
}  // namespace fwtest

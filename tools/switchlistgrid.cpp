/*
 * Implements the switch list on top of the shared project list grid, along with three fw helpers:
 * pasting into an in-place edit, forwarding a right click, and drawing the focus frame.
 * OnGridCreated registers the cell types and the data store, and adds one column provider per
 * column. The store's row keys are switch indices. OnCellFetched dresses each cell as it is drawn.
 * OnCellTypeEvent and OnEditDone turn choices and finished edits into calls on the project
 * document. The document's hints come back through OnProjectHint, which adds, removes or reloads
 * rows. Apart from the model names read once at creation, the grid holds no switch data of its
 * own.
 */
#include "tools/switchlistgrid.h"

#include <QLineEdit>

#include "grid/gridcellvalue.h"
#include "grid/gridinplaceedit.h"
#include "platform/message.h"
#include "platform/resstring.h"
#include "platform/text.h"
#include "res/string_ids.h"
#include "switch/switchconfigstore.h"
#include "switch/switchentry.h"
#include "tools/gridfonts.h"
#include "tools/itemtypebase.h"
#include "tools/modbusoptionsdlg.h"
#include "tools/projectdocument.h"

namespace {

constexpr int kDropListType = 1;
constexpr int kSideArrowsType = 3;
constexpr int kDropItemChosen = 101;
constexpr std::int32_t kButtonOnCurrent = 512;

}  // namespace

namespace fw {

int PasteIntoGridEditor(CSheetGridCtrl& grid, const std::string& text) {
  // An edit already open takes the text at its caret, as its own paste key does.
  if (grid.IsEditing()) {
    auto* edit = dynamic_cast<CGridInPlaceEdit*>(grid.GetActiveEditor());
    return edit && edit->PasteText(text) ? 0 : 1;
  }
  // With no edit open, one is begun on the current cell; if that fails, nothing is pasted and 1 is
  // returned.
  if (grid.BeginCellEdit() != kGridOk) return 1;
  CWnd* editor = grid.GetActiveEditor();
  int result = 0;
  if (auto* edit = dynamic_cast<CGridInPlaceEdit*>(editor)) {
    // Typed over the whole cell, checked as typing is; a refused text
    // leaves the cell as it was.
    edit->SelectAll();
    if (!edit->PasteText(text)) {
      edit->CancelEdit();
      result = 1;
    }
  } else if (editor) {
    editor->SetWindowText(text);
  }
  // The caret is moved to the end only when the text was taken.
  if (editor && result == 0)
    if (auto* line = qobject_cast<QLineEdit*>(editor->widget())) line->end(false);
  // Repainting is switched on and the grid redrawn so that the new editor text shows.
  grid.SetRepaintEnabled(1);
  grid.RepaintAll();
  return result;
}

void SendListContextMessage(CSheetGridCtrl& grid, CWnd* target, UINT message, CPoint point) {
  if (!target) return;
  CRect window;
  grid.GetWindowRect(&window);
  // Moves the point from cell-area coordinates to screen coordinates. For example, (5,7) in a
  // window at (100,200) with headings of 20 and 18 becomes (125,225).
  point.x += window.left + grid.GetSideHeadingWidth();
  point.y += window.top + grid.GetTopHeadingHeight();
  // SendMessage returns only after the target has handled the message, so the address of the local
  // point stays valid while the handler reads it.
  target->SendMessage(message, reinterpret_cast<WPARAM>(&point), 0);
}

void DrawListFocusRect(CDC* dc, const CRect* rect) {
  if (!dc || !rect) return;
  CBrush brush;
  brush.CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  // The frame is drawn one pixel inside the cell's right and bottom edges.
  dc->FrameRect(CRect(rect->left, rect->top, rect->right - 1, rect->bottom - 1), &brush);
}

}  // namespace fw

CSwitchListGrid::CSwitchListGrid(CWnd* owner) : CProjectListGrid(owner) {}

CSwitchListGrid::~CSwitchListGrid() = default;

void CSwitchListGrid::OnGridCreated() {
  m_macTypeIndex = RegisterCellType(&m_macType);
  m_ellipsisIndex = RegisterCellType(&m_ellipsisType);
  (void)SetDefaultRowHeight(GridPx(18));
  (void)SetDefaultColumnWidth(GridPx(50));
  (void)SetTopHeadingHeight(GridPx(18));
  (void)SetSideHeadingWidth(GridPx(20));
  UseToolGridFonts(*this);
  m_sortArrowIndex = RegisterCellType(&m_sortArrowType);
  // The store becomes the default data source, so cells read their values from it through the
  // column providers.
  m_storeIndex = RegisterDataSource(&m_store);
  (void)SetDefaultDataSource(m_storeIndex);
  auto add = [this](std::unique_ptr<CItemTypeBase> provider) {
    // The raw pointer is kept before the store takes ownership. It is used later by SetProject to
    // hand each column the document.
    m_providers.push_back(provider.get());
    (void)m_store.AddColumn(std::move(provider));
  };
  add(std::make_unique<CSwitchNameItemType>());
  add(std::make_unique<CSwitchTypeItemType>());
  add(std::make_unique<CSwitchMacItemType>());
  add(std::make_unique<CSwitchConfigItemType>());
  add(std::make_unique<CSwitchModbusItemType>());
  (void)SetRowTotal(1);
  (void)SetColumnTotal(kColumns);
  const int widths[kColumns] = {120, 100, 100, 170, 80};
  for (int c = 0; c < kColumns; ++c) (void)SetColumnWidth(c, GridPx(widths[c]));
  FitHeadingToLines(*this);
  // The models offered do not change while the program runs.
  std::vector<std::string> displayNames;
  // Only the model choices are kept; the display names are dropped.
  CSwitchConfigStore::FillModelLists(displayNames, &m_modelChoices);
}

// ---------------------------------------------------------------- rows

std::vector<GridRecordKey> CSwitchListGrid::ProjectRowKeys() const {
  std::vector<GridRecordKey> keys;
  const CSwitchList& switches = m_doc->GetSwitches();
  // Walks the live switches in the list's order; each switch's index becomes its row key.
  for (int i = switches.First(); i >= 0; i = switches.Next(i))
    keys.push_back(static_cast<GridRecordKey>(i));
  return keys;
}

void CSwitchListGrid::OnProjectHint(int kind, int index) {
  switch (kind) {
    case kHintEverything: LoadProjectRows(); break;
    case kHintSwitchAdded:
    case kHintSwitchDeleted:
      // A hint without an index changes no rows, but the grid is still repainted.
      if (index >= 0)
        AddRemoveRows({static_cast<GridRecordKey>(index)}, kind == kHintSwitchDeleted);
      RepaintAll();
      break;
    // A row shows its configuration and whether the project holds it.
    case kHintConfigAdded:
    case kHintConfigDeleted:
    case kHintConfigChanged: RepaintAll(); break;
    default: break;
  }
}

const CSwitchEntry* CSwitchListGrid::SwitchAtRow(int row) const {
  const int index = SwitchIndexAtRow(row);
  // A non-negative index implies m_doc is set, since SwitchIndexAtRow checks it first.
  return index >= 0 ? m_doc->GetSwitches().GetAt(index) : nullptr;
}

int CSwitchListGrid::SwitchIndexAtRow(int row) const {
  GridRecordKey key = 0;
  // Gives -1 for a row without a key, or when the key's switch is missing or marked deleted.
  if (!m_doc || !m_store.GetRowKey(row, key)) return -1;
  const CSwitchEntry* e = m_doc->GetSwitches().GetAt(static_cast<int>(key));
  return e && !e->IsDeleted() ? static_cast<int>(key) : -1;
}

// ---------------------------------------------------------------- cells

void CSwitchListGrid::OnCellFetched(int col, int row, CGridCellValue* cell) {
  if (!cell) return;
  if (col < 0 && row >= 0) {
    // Side heading: only the current row gets the arrow cell type and the highlight colour.
    if (row == GetCurrentRow()) {
      cell->GridCellSetCellType(kSideArrowsType);
      cell->GridCellSetBackColor(GetSysColor(COLOR_HIGHLIGHT));
    }
    return;
  }
  if (row < 0) {
    FetchHeadingCell(col, cell);
    return;
  }
  switch (col) {
    case kSwitchColModel: {
      cell->GridCellSetCellType(kDropListType);
      cell->GridCellSetTypeStyle(kButtonOnCurrent);
      std::string options;
      // The drop list's choices are one label, each followed by a line break. Models A and B give
      // "A\nB\n".
      for (const auto& part : m_modelChoices) options += part + "\n";
      cell->GridCellSetLabel(options);
      break;
    }
    case kSwitchColMac:
      cell->GridCellSetCellType(m_macTypeIndex);
      cell->GridCellSetLabel(CSwitchEntry::kMacPrefix);
      cell->GridCellSetAlignment(kAlignRight);
      break;
    case kSwitchColConfig: {
      cell->GridCellSetCellType(kDropListType);
      cell->GridCellSetTypeStyle(kButtonOnCurrent);
      std::string options;
      if (m_doc) {
        // The new-entry row has no switch yet: every configuration is offered.
        const CSwitchEntry* entry = SwitchAtRow(row);
        const CSwitchConfigStore& store = m_doc->GetStore();
        for (int i = store.First(); i >= 0; i = store.Next(i)) {
          const CSwitchConfig* c = store.GetAt(i);
          // For an existing switch, only the configurations the document calls compatible with it
          // are listed.
          if (!entry || m_doc->IsCompatible(*entry, *c)) options += c->GetName() + "\n";
        }
      }
      cell->GridCellSetLabel(options);
      break;
    }
    case kSwitchColModbus:
      // The Modbus button appears only on rows with a switch; the new-entry row has no switch to
      // edit.
      if (SwitchAtRow(row)) {
        cell->GridCellSetCellType(m_ellipsisIndex);
        cell->GridCellSetTypeStyle(kButtonOnCurrent);
      }
      break;
    default: break;
  }
}

long long CSwitchListGrid::OnCellTypeEvent(int typeIndex, int col, int row, int event,
                                           std::intptr_t value) {
  if (typeIndex == kDropListType && event == kDropItemChosen && value && m_doc) {
    // The event value carries the address of the chosen text.
    const std::string text = *reinterpret_cast<const std::string*>(value);
    const int index = SwitchIndexAtRow(row);
    if (index >= 0) {
      // The document tells the user of a refusal; the repaint shows what it kept.
      if (col == kSwitchColModel) (void)m_doc->SetSwitchModel(index, text);
      // Results are ignored here.
      if (col == kSwitchColConfig) (void)m_doc->SetSwitchConfigName(index, text);
    } else if (IsNewEntryRow(row)) {
      (void)m_doc->AddSwitchFromField(col, text);
    }
    RepaintAll();
    // Returning 1 marks the event as handled, so the base class does not see it.
    return 1;
  }
  if (typeIndex == m_ellipsisIndex && event == kCellEventButton) {
    (void)ReleaseCapture();  // nothing refuses a release
    const int index = SwitchIndexAtRow(row);
    if (index >= 0) EditModbusOptions(index);
    RepaintAll();
    return 1;
  }
  return CSheetGridCtrl::OnCellTypeEvent(typeIndex, col, row, event, value);
}

void CSwitchListGrid::EditModbusOptions(int switchIndex) {
  const CSwitchEntry* entry = m_doc ? m_doc->GetSwitches().GetAt(switchIndex) : nullptr;
  if (!entry) return;
  // The dialog edits a copy: the project changes only through the document, and only on OK.
  CSwitchEntry edited;
  edited.CopyFrom(*entry);
  CModbusOptionsDlg dlg(this);
  dlg.m_pEntry = &edited;
  if (dlg.DoModal() == IDOK) (void)m_doc->SetSwitchModbus(switchIndex, edited);  // told as above
}

// ---------------------------------------------------------------- editing

int CSwitchListGrid::OnBeforeEdit(int col, int row, CWnd** editor) {
  // Returning 0 stops a text edit in the model and configuration columns; they change only through
  // their lists or a paste.
  if (col == kSwitchColModel || col == kSwitchColConfig) return 0;
  return CSheetGridCtrl::OnBeforeEdit(col, row, editor);
}

void CSwitchListGrid::OnCellDoubleClick(int col, int row, CRect*, CPoint*, int) {
  // A double-click starts an edit only in the name and MAC columns.
  if (col == kSwitchColName || col == kSwitchColMac) (void)BeginCellEditAt(col, row, 0);
}

void CSwitchListGrid::OnGridChar(int* ch, int processed) {
  if (!ch || processed) return;
  // Typing a name or an address starts its edit, as a double-click does; on
  // the new-entry row that makes a switch. Control characters (the clipboard
  // keys among them) would only put junk into the text.
  if (*ch < 0x20) return;
  const int col = GetCurrentColumn();
  if (col == kSwitchColName || col == kSwitchColMac) (void)BeginCellEditWithKey(*ch);
}

int CSwitchListGrid::OnEditChar(int col, int, CWnd* editor, int* ch) {
  // Names hold no commas (they separate the project file's values): a comma
  // is refused as it is typed or pasted, and told.
  if (col == kSwitchColName && ch && *ch == ',') {
    if (auto* edit = dynamic_cast<CGridInPlaceEdit*>(editor))
      edit->TellRefused(LoadResString(IDS_NAME_INVALID_CHARS));
    // Returning 0 drops the character; returning 1 lets it into the edit.
    return 0;
  }
  return 1;
}

bool CSwitchListGrid::EditsColumn(int col) const {
  return col == kSwitchColName || col == kSwitchColMac;
}

int CSwitchListGrid::PasteChoice(int col, int row, const std::string& text, bool apply) {
  if (col != kSwitchColModel && col != kSwitchColConfig) return -1;
  // The first line, as a paste into a text takes it.
  std::string wanted = text.substr(0, text.find_first_of("\r\n"));
  wanted = fw::Trim(wanted);
  CGridCellValue cell;
  GetCell(col, row, cell);
  // The choices come from the label OnCellFetched sets, so a configuration paste must match one
  // compatible with the row's switch.
  const std::string* options = cell.GridCellGetLabel();
  if (!options) return 0;
  for (const std::string& option : SplitGridOptions(*options)) {
    // The match is exact and case-sensitive, after trimming.
    if (option != wanted) continue;
    // Chosen as from the cell's list.
    if (apply)
      (void)OnCellTypeEvent(kDropListType, col, row, kDropItemChosen,
                            reinterpret_cast<std::intptr_t>(&option));
    return 1;
  }
  return 0;
}

int CSwitchListGrid::OnEditDone(int col, int row, CWnd*, const std::string& text, int cancelled) {
  // Cleared on each edit, so the move-on that follows sees only this edit's outcome.
  m_editRefused = false;
  // Escape leaves the project as it was, also on the new-entry row.
  if (cancelled || !m_doc) return 1;
  const int index = SwitchIndexAtRow(row);
  if (index >= 0) {
    if (col == kSwitchColName) {
      const int r = m_doc->RenameSwitch(index, text);
      // A name counts as refused when the result is below kProjectOk. The MAC address below counts
      // as refused on any result other than kProjectOk.
      m_editRefused = r < kProjectOk;
      if (r == kProjectDuplicate) AfxMessageBox(IDS_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
      if (r == kProjectInvalidChars)
        AfxMessageBox(IDS_NAME_INVALID_CHARS, MB_OK | MB_ICONEXCLAMATION);
    } else if (col == kSwitchColMac) {
      // An address another switch has was told by the document.
      const int r = m_doc->SetSwitchMac(index, text);
      m_editRefused = r != kProjectOk;
      if (r == kProjectRefused) AfxMessageBox(IDS_INVALID_MAC_FORMAT, MB_OK | MB_ICONEXCLAMATION);
    }
  } else if (IsNewEntryRow(row) && !fw::Trim(text).empty()) {
    const int r = m_doc->AddSwitchFromField(col, text);
    m_editRefused = r < kProjectOk;
    if (col == kSwitchColMac && r == kProjectRefused)
      AfxMessageBox(IDS_INVALID_MAC_FORMAT, MB_OK | MB_ICONEXCLAMATION);
  }
  RepaintAll();
  // Whether the edit ends depends on the refusal and on whether EndPendingEdit is ending it.
  return EditEnds(text);
}

// ---------------------------------------------------------------- mouse and drawing

void CSwitchListGrid::OnCellRightClick(int col, int row, int pressed, CRect*, CPoint* point, int) {
  // Acts when the button is pressed, and only on body cells with a point, not on headings.
  if (!pressed || col < 0 || row < 0 || !point) return;
  fw::SendListContextMessage(*this, NotifyTarget(), WM_SWITCHLIST_CONTEXT, *point);
}

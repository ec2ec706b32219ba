#include "tools/projectlistgrid.h"

#include <QWidget>

#include "grid/gridcellvalue.h"
#include "grid/gridcellwnd.h"
#include "grid/gridinplaceedit.h"
#include "platform/gui/services.h"
#include "platform/text.h"
#include "tools/itemtypebase.h"
#include "tools/switchlistgrid.h"

namespace {
constexpr std::int32_t kMultiLine = 2;
constexpr std::int32_t kArrowUp = 0x10 | kMultiLine;
constexpr std::int32_t kArrowDown = 0x20 | kMultiLine;
constexpr int kSortAscending = 1, kSortDescending = 2;
}  // namespace

CProjectListGrid::CProjectListGrid(CWnd* owner) : m_owner(owner) {
  // The list fills its pane: Tab walks its cells, F6 goes to the other pane.
  SetTabWithinGrid(true);
}

CProjectListGrid::~CProjectListGrid() = default;

int CProjectListGrid::SetProject(IProjectDocument* doc) {
  m_doc = doc;
  for (CItemTypeBase* p : m_providers) p->SetDocument(doc);
  return static_cast<int>(m_providers.size());
}

CWnd* CProjectListGrid::NotifyTarget() {
  return m_notify ? m_notify : GetTopLevelParent();
}

void CProjectListGrid::UpdateRowCount() {
  const int paint = IsRepaintEnabled();
  SetRepaintEnabled(0);
  (void)SetRowTotal(m_store.GetRowCount() + 1);
  SetRepaintEnabled(paint);
  OnRowsChanged();
}

void CProjectListGrid::AddRemoveRows(const std::vector<GridRecordKey>& keys, bool remove) {
  if (remove)
    m_store.RemoveRows(keys);
  else
    m_store.AddRows(keys, true);
  UpdateRowCount();
}

void CProjectListGrid::LoadProjectRows() {
  (void)SetRowTotal(0);
  RepaintAll();
  m_store.ClearRows();
  m_store.AddRows(m_doc ? ProjectRowKeys() : std::vector<GridRecordKey>{}, true);
  UpdateRowCount();
  ReSort();
}

void CProjectListGrid::ReSort() {
  const int paint = IsRepaintEnabled();
  SetRepaintEnabled(0);
  (void)SortRows(m_sortCol, m_ascending ? kSortAscending : kSortDescending);
  SetRepaintEnabled(paint);
  RepaintAll();
  OnRowsChanged();
}

void CProjectListGrid::Reload() {
  SetRepaintEnabled(0);
  m_store.ClearRows();
  OnReloadRows();
  (void)SortRows(m_sortCol, m_ascending ? kSortAscending : kSortDescending);
  SetRepaintEnabled(1);
  RepaintAll();
  OnRowsChanged();
}

int CProjectListGrid::PasteIntoEditor() {
  if (!CanPasteIntoEditor()) return 1;
  std::string text;
  if (GetClipboardText(text) != kGridClipboardOk) return 1;
  if (PasteChoice(GetCurrentColumn(), GetCurrentRow(), text, false) >= 0)
    return PasteChoice(GetCurrentColumn(), GetCurrentRow(), text, true) > 0 ? 0 : 1;
  return fw::PasteIntoGridEditor(*this, text);
}

bool CProjectListGrid::CanPasteIntoEditor() {
  const int col = GetCurrentColumn(), row = GetCurrentRow();
  if (!IsWindow() || col < 0 || row < 0 || !m_store.GetProvider(GetColumnMapping(col)) ||
      !fw::ClipboardHasText())
    return false;
  CGridCellValue cell;
  GetCell(col, row, cell);
  if (cell.GridCellGetReadOnly()) return false;
  if (const int choice = PasteChoice(col, row, fw::GetClipboardText(), false); choice >= 0)
    return choice > 0;
  return EditsColumn(col);
}

void CProjectListGrid::FetchHeadingCell(int col, CGridCellValue* cell) const {
  cell->GridCellSetTypeStyle(kMultiLine);
  if (col == m_sortCol) {
    cell->GridCellSetCellType(m_sortArrowIndex);
    cell->GridCellSetTypeStyle(m_ascending ? kArrowUp : kArrowDown);
  }
}

void CProjectListGrid::OnTopHeadingLeftClick(int col, int, int pressed, CRect*, CPoint*, int) {
  if (pressed || col < 0) return;
  m_sortCol = col;
  m_ascending = !m_ascending;
  ReSort();
}

void CProjectListGrid::OnDrawCurrentCellFocus(CDC* dc, CRect* rect) {
  fw::DrawListFocusRect(dc, rect);
}

int CProjectListGrid::OnCompareCells(CGridCellValue* cell1, CGridCellValue* cell2, int flags) {
  return fw::CompareListCells(cell1, cell2, flags);
}

int CProjectListGrid::OnEditMoveOn(int col, int row, int* nextCol, int* nextRow) {
  if (m_editRefused) return 0;
  return CSheetGridCtrl::OnEditMoveOn(col, row, nextCol, nextRow);
}

bool CProjectListGrid::EndPendingEdit() {
  if (!IsEditing()) return true;
  auto* edit = dynamic_cast<CGridInPlaceEdit*>(GetActiveEditor());
  if (!edit) return true;
  struct Hold {
    bool& on;
    explicit Hold(bool& flag) : on(flag) { on = true; }
    ~Hold() { on = false; }
  } hold(m_holdRefused);
  // An end the focus loss already asked for (Escape, Tab) goes first.
  edit->FinishPending();
  if (!IsEditing() || GetActiveEditor() != edit) return true;
  QWidget* peer = edit->widget();
  CGridCellWnd* cells = CellArea();
  if (peer && peer->hasFocus() && cells) {
    // The way Enter takes it: the focus to the cells, then the end it asks for
    // at once. A box about a refusal then takes the focus from the cells, not
    // from the editor (which would ask for the end a second time), and the
    // refused edit gets the focus back.
    cells->SetFocus();
    edit->FinishPending();
  }
  if (IsEditing() && GetActiveEditor() == edit && !(peer && peer->hasFocus())) {
    // The window is not active, so nothing followed the focus.
    const int col = GetEditColumn(), row = GetEditRow();
    if (FinishCellEdit(edit->Text(), 0, 0, -1, -1) == kGridEditGoesOn) {
      (void)MoveToCell(col, row);
      edit->SetFocus();  // where the keys go when the window is active again
    }
  }
  return !IsEditing();
}

int CProjectListGrid::EditEnds(const std::string& text) const {
  // A blank text refused restores the old value without a word, as Enter does.
  return m_holdRefused && m_editRefused && !fw::Trim(text).empty() ? 0 : 1;
}

CSize CProjectListGrid::WholeSize(int rows) {
  int width = GetSideHeadingWidth() + GetVertBarWidth();
  for (int c = 0; c < GetColumnTotal(); ++c) width += GetColumnWidth(c);
  return CSize(width, GetTopHeadingHeight() + rows * GetRowHeight(0) + GetHorzBarHeight());
}

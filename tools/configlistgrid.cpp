/*
 * Shows the open project's switch configurations as a one-column list grid whose rows are keyed by
 * store index, and turns grid events into document calls. OnGridCreated registers the cell types
 * and the column store. ProjectRowKeys and OnProjectHint keep the rows in step with the document's
 * store. Current-row and cell changes, left clicks and button presses all pass through SelectRow
 * to set the document's selected configuration. Names are edited in place: OnEditDone renames a
 * live configuration, or adds one from the new-entry row.
 */
#include "tools/configlistgrid.h"

#include "grid/gridcellvalue.h"
#include "platform/message.h"
#include "platform/text.h"
#include "res/string_ids.h"
#include "switch/switchconfigstore.h"
#include "tools/gridfonts.h"
#include "tools/itemtypebase.h"
#include "tools/projectdocument.h"
#include "tools/switchlistgrid.h"

namespace {
// Type style given to the ellipsis cell type of every body cell in OnCellFetched.
constexpr std::int32_t kButtonOnCurrent = 512;
// Character codes of Ctrl+V and Ctrl+C as OnGridChar receives them; both lie below 0x20.
constexpr int kCtrlV = 22, kCtrlC = 3;
}  // namespace

CConfigListGrid::CConfigListGrid(CWnd* owner) : CProjectListGrid(owner) {}

CConfigListGrid::~CConfigListGrid() = default;

void CConfigListGrid::OnGridCreated() {
  (void)SetDefaultRowHeight(GridPx(18));
  (void)SetDefaultColumnWidth(GridPx(50));
  (void)SetTopHeadingHeight(GridPx(18));
  (void)SetSideHeadingWidth(0);
  m_ellipsisIndex = RegisterCellType(&m_ellipsisType);
  UseToolGridFonts(*this);
  m_sortArrowIndex = RegisterCellType(&m_sortArrowType);
  // The store becomes the default data source, so every column reads its rows through it.
  m_storeIndex = RegisterDataSource(&m_store);
  (void)SetDefaultDataSource(m_storeIndex);
  // m_providers keeps a non-owning pointer to the name column's item type; the unique_ptr itself
  // is moved into the store.
  auto provider = std::make_unique<CConfigNameItemType>();
  m_providers.push_back(provider.get());
  (void)m_store.AddColumn(std::move(provider));
  (void)SetRowTotal(1);
  (void)SetColumnTotal(1);
}

// ---------------------------------------------------------------- rows

std::vector<GridRecordKey> CConfigListGrid::ProjectRowKeys() const {
  // Keys are store indexes in First/Next order, and the walk stops on a negative index, so an
  // empty store gives no rows. Deleted entries are not checked here; ConfigIndexAtRow treats them
  // as no configuration.
  std::vector<GridRecordKey> keys;
  const CSwitchConfigStore& store = m_doc->GetStore();
  for (int i = store.First(); i >= 0; i = store.Next(i))
    keys.push_back(static_cast<GridRecordKey>(i));
  return keys;
}

// Everything rebuilds all rows. An added or deleted configuration adds or removes only its own
// key, with the bool true for a deletion. A change only repaints, and other hints are ignored.
void CConfigListGrid::OnProjectHint(int kind, int index) {
  switch (kind) {
    case kHintEverything: LoadProjectRows(); break;
    case kHintConfigAdded:
    case kHintConfigDeleted:
      // A negative index names no record, so the grid only repaints.
      if (index >= 0)
        AddRemoveRows({static_cast<GridRecordKey>(index)}, kind == kHintConfigDeleted);
      RepaintAll();
      break;
    case kHintConfigChanged: RepaintAll(); break;
    default: break;
  }
}

// Null for a row without a live configuration, such as the new-entry row.
const CSwitchConfig* CConfigListGrid::ConfigAtRow(int row) const {
  const int index = ConfigIndexAtRow(row);
  return index >= 0 ? m_doc->GetStore().GetAt(index) : nullptr;
}

// Maps a row to its store index through the column store's row key. For example, row 3 holding key
// 7 gives 7 if configuration 7 exists and is not deleted. It gives -1 without a document, for a
// row with no key, or for a missing or deleted entry.
int CConfigListGrid::ConfigIndexAtRow(int row) const {
  GridRecordKey key = 0;
  if (!m_doc || !m_store.GetRowKey(row, key)) return -1;
  const CSwitchConfig* c = m_doc->GetStore().GetAt(static_cast<int>(key));
  return c && !c->IsDeleted() ? static_cast<int>(key) : -1;
}

// ---------------------------------------------------------------- cells and events

void CConfigListGrid::OnCellFetched(int col, int row, CGridCellValue* cell) {
  // Heading cells (row < 0) and side cells (col < 0) are read-only, and headings are filled by
  // FetchHeadingCell. Each body cell gets the ellipsis button and stays editable.
  if (!cell) return;
  if (col < 0 || row < 0) cell->GridCellSetReadOnly(true);
  if (row < 0) {
    FetchHeadingCell(col, cell);
    return;
  }
  if (col >= 0) {
    cell->GridCellSetCellType(m_ellipsisIndex);
    cell->GridCellSetTypeStyle(kButtonOnCurrent);
    cell->GridCellSetReadOnly(false);
  }
}

void CConfigListGrid::SelectRow(int row) {
  // A row without a live configuration sets the document's selection to -1.
  if (m_doc) m_doc->SetSelectedConfigIndex(ConfigIndexAtRow(row));
}

void CConfigListGrid::OnRowsChanged() {
  // Changed rows may put another key under the current row, so the selection is read again.
  SelectRow(GetCurrentRow());
}

void CConfigListGrid::OnCurrentRowChanged(int, int newRow) {
  SelectRow(newRow);
}

void CConfigListGrid::OnCurrentCellChanged(int, int, int, int newRow) {
  SelectRow(newRow);
}

void CConfigListGrid::OnCellLeftClick(int, int row, int, CRect*, CPoint*, int) {
  SelectRow(row);
}

void CConfigListGrid::OnCellRightClick(int col, int row, int pressed, CRect*, CPoint* point, int) {
  // Only a press on a body cell with a known point sends the context message, at that point.
  if (!pressed || col < 0 || row < 0 || !point) return;
  fw::SendListContextMessage(*this, NotifyTarget(), WM_CONFIGLIST_CONTEXT, *point);
}

long long CConfigListGrid::OnCellTypeEvent(int typeIndex, int col, int row, int event,
                                           std::intptr_t value) {
  // The ellipsis button asks to edit a live configuration and to add one on any other row, such as
  // the new-entry row. The command is posted, so it runs after this handler returns. Returning 1
  // marks the event handled; other events go to the base grid.
  if (typeIndex == m_ellipsisIndex && event == kCellEventButton) {
    (void)ReleaseCapture();  // nothing refuses a release
    const int index = ConfigIndexAtRow(row);
    SelectRow(row);
    // A target without a window has nobody to ask.
    if (CWnd* target = NotifyTarget())
      (void)target->PostMessage(
          WM_COMMAND, index >= 0 ? ID_EDIT_BASE_CONFIGURATION : ID_ADD_BASE_CONFIGURATION);
    return 1;
  }
  return CSheetGridCtrl::OnCellTypeEvent(typeIndex, col, row, event, value);
}

void CConfigListGrid::OnCellDoubleClick(int col, int row, CRect*, CPoint*, int) {
  (void)BeginCellEditAt(col, row, 0);
}

void CConfigListGrid::OnGridChar(int* ch, int processed) {
  // A key the grid already handled starts no edit.
  if (!ch || processed) return;
  // Paste and copy are commands; other control characters would only put
  // junk into a name.
  if (*ch == kCtrlV || *ch == kCtrlC || *ch < 0x20) return;
  (void)BeginCellEditWithKey(*ch);
}

int CConfigListGrid::OnEditDone(int, int row, CWnd*, const std::string& text, int cancelled) {
  m_editRefused = false;
  // Escape leaves the project as it was, also on the new-entry row.
  if (cancelled || !m_doc) return 1;
  // Starts as success, so a blank new-entry row, or a row that is neither kind, changes nothing
  // and is not refused.
  int result = kProjectOk;
  const int index = ConfigIndexAtRow(row);
  if (index >= 0)
    result = m_doc->SetConfigName(index, text);
  else if (IsNewEntryRow(row) && !fw::Trim(text).empty())
    result = m_doc->AddNewConfig(text);
  m_editRefused = result < kProjectOk;
  // A duplicate name is the one result told to the user here; any result below kProjectOk only
  // marks the edit as refused.
  if (result == kProjectDuplicate) AfxMessageBox(IDS_CFG_NAME_IN_USE, MB_OK | MB_ICONEXCLAMATION);
  RepaintAll();
  return EditEnds(text);
}

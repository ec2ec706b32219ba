/*
 * Shows EEROM ranges from a description file as a grid of address, function and bytes, with each
 * range's bytes edited as one hexadecimal string. Values and the bytes last received come from
 * IEeromValues on every fetch, so a value that differs from the received one is painted in the
 * modified colour. FitDataColumn gives Data the width the other columns leave, derives the bytes
 * per line, and sets each row's height; it reruns on resizes and width changes. During an edit, a
 * note beside the cell shows how many bytes are typed.
 */
#include "tools/eeromgrid.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <cctype>

#include "grid/gridcellwnd.h"
#include "platform/format.h"
#include "platform/gui/qtstring.h"
#include "platform/profile.h"
#include "platform/resstring.h"
#include "platform/text.h"
#include "res/string_ids.h"
#include "tools/autosizenotewnd.h"
#include "tools/gridfonts.h"
#include "tools/switchlistgrid.h"

// ---- note ---------------------------------------------------------------------------

long long CEeromNoteCellType::HandleTypeMessage(std::intptr_t value) {
  // The top byte picks the action: 1 and 3 show the note (placing and filling it again), 2 hides
  // it, and anything else does nothing. Lower bits, such as the character OnEditChar ORs in, are
  // not used.
  switch ((value >> 24) & 0xFF) {
    case 1:
    case 3: Show(); break;
    case 2: HideNote(); break;
    default: break;
  }
  return 0;
}

void CEeromNoteCellType::Show() {
  // The note is placed by the current cell's rectangle; without a grid, a text source, a rectangle
  // or a note window, nothing is shown.
  if (!m_grid || !textCallback) return;
  CRect cell;
  if (m_grid->GetCellRectangle(m_grid->GetCurrentColumn(), m_grid->GetCurrentRow(), cell) !=
      kGridOk)
    return;
  CNoteWnd* note = EnsureNoteWindow();
  if (!note) return;
  // Left of the cell with a gap, the text fitted into the room there. It
  // stays clear of the row's own address and function: above the row,
  // under the first line of a row tall enough to hold it, else below.
  const int room = std::max(kNoteWidth, cell.left - 5);
  note->setGeometry(0, 0, room, kNoteHeight);
  note->SetNoteText(textCallback());
  // The height is read after SetNoteText, so it is the window's height with this text.
  const int height = note->height();
  // For example, with a cell from top 40 to bottom 94 and a line row of 18: a note 30 high fits
  // above (40 >= 30), so its top is 10. A note 50 high does not fit under the first line (94 - 40
  // - 18 = 36), so it goes below at 94.
  int top = cell.bottom;
  if (cell.top >= height)
    top = cell.top - height;
  else if (cell.Height() - m_lineRowHeight >= height)
    top = cell.top + m_lineRowHeight;
  // The note's right edge ends 5 pixels left of the cell.
  note->move(cell.left - 5 - note->width(), top);
  note->raise();
  note->show();
}

void CEeromNoteCellType::DrawCellText(CDC& dc, const CRect& rect, int offset, int col, int row,
                                      CGridCellValue& cell, bool selected, bool current) {
  const std::string text = cell.GridCellTextOrEmpty();
  // A non-positive line length, or text that fits in one line, is drawn unchanged.
  const std::size_t perLine = static_cast<std::size_t>(std::max(0, m_charsPerLine));
  if (perLine == 0 || text.size() <= perLine) {
    CNoteCellType::DrawCellText(dc, rect, offset, col, row, cell, selected, current);
    return;
  }
  // One line of whole bytes after another, drawn as a text with line breaks.
  std::string lines;
  // For example, 10 characters at 4 per line become "ABCD", "EFGH" and "IJ" on three lines.
  for (std::size_t at = 0; at < text.size(); at += perLine) {
    if (at > 0) lines += '\n';
    lines += text.substr(at, perLine);
  }
  // A copy is changed so the fetched cell keeps its one-line text. Style bit 2 is the one the
  // Function column sets for its word-broken text.
  CGridCellValue wrapped = cell;
  wrapped.GridCellSetText(lines);
  wrapped.GridCellSetTypeStyle(cell.GridCellGetTypeStyle() | 2);
  CNoteCellType::DrawCellText(dc, rect, offset, col, row, wrapped, selected, current);
}

CNoteWnd* CEeromNoteCellType::MakeNoteWindow(QWidget* parent) {
  return new CAutoSizeNoteWnd(parent);
}

void CEeromNoteCellType::HandleFocusLost(int, int, CGridCellValue*) {
  // The note belongs to the edit; it goes when the edit ends, not on focus changes.
}

int CEeromNoteCellType::HandleMouseMove(int, int, CPoint, int) {
  return 0;  // no hover notes: this note follows the edit
}

bool CEeromNoteCellType::NoteShowing() const {
  // False before any note window exists.
  return GetNoteWindow() && GetNoteWindow()->isVisible();
}

std::string CEeromNoteCellType::NoteText() const {
  // Empty before any note window exists.
  return GetNoteWindow() ? GetNoteWindow()->GetNoteText() : std::string();
}

// ---- hexadecimal entry ------------------------------------------------------------------

void CEeromHexEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags) {
  // Up and Down move between the lines of the multi-line entry, with Shift extending the
  // selection. Only when the cursor cannot move, on the first or last line, does the key go to the
  // base in-place edit.
  if (vk == VK_UP || vk == VK_DOWN) {
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget())) {
      QTextCursor cursor = edit->textCursor();
      const int at = cursor.position();
      const bool shift = KeyChordIs(Qt::ShiftModifier);
      (void)cursor.movePosition(vk == VK_UP ? QTextCursor::Up : QTextCursor::Down,
                                shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
      if (cursor.position() != at) {
        edit->setTextCursor(cursor);
        return;
      }
    }
  }
  CGridInPlaceEdit::OnKeyDown(vk, repeat, flags);
}

// ---- grid -----------------------------------------------------------------------------

CEeromGrid::CEeromGrid(IEeromValues& values)
    : m_values(values),
      m_lowerCase(fw::AppProfile().GetProfileInt("EEROM Debugger", "lower case", 0) != 0) {
  // The note asks for its text each time it is shown or refreshed, so the count follows the
  // editor.
  m_noteType.textCallback = [this] { return NoteText(); };
}

CEeromGrid::~CEeromGrid() {
  (void)DestroyWindow();  // nothing to do without a window
}

// Returns the loader's result, also kept in m_loadResult; error is handed straight to the loader.
int CEeromGrid::LoadRanges(std::string* error) {
  m_ranges.clear();
  m_loadResult = LoadEeromRanges(m_descriptionFile, &m_ranges, error);
  // The row count follows what was read in every case, also after a bad line.
  (void)SetRowTotal(static_cast<int>(m_ranges.size()));
  FitDataColumn();
  return m_loadResult;
}

// col and width let OnColWidthSet pass a column's new width in place of what GetColumnWidth
// returns. m_fitting stops re-entry while widths and heights are being set.
void CEeromGrid::FitDataColumn(int col, int width) {
  if (m_fitting) return;
  m_fitting = true;
  CFont* font = GetDefaultFont();
  const QFontMetrics fm(font ? font->font() : QFont());
  // digit is the widest advance among the characters a byte can show, including the '?' of an
  // unknown byte, so any byte fits in 2 * digit.
  int digit = 1;
  for (char c : std::string("0123456789ABCDEFabcdef?"))
    digit = std::max(digit, fm.horizontalAdvance(QLatin1Char(c)));
  const int byteWidth = 2 * digit;
  const int margin = GetDrawOptions().cellMargin + 2;
  // The vertical bar's room is kept whether it shows or not: the rows'
  // heights decide whether it does.
  CRect client;
  if (IsWindow()) GetClientRect(&client);
  const int view = client.Width() - GetSideHeadingWidth() - GetVertBarWidth();
  auto widthOf = [&](int c) { return c == col ? width : GetColumnWidth(c); };
  // For example, with a view of 600, other widths of 100 and 180, a margin of 6 and byteWidth 16:
  // data is 320 and bytesPerLine is (320 - 6) / 16 = 19.
  const int data =
      std::max(view - widthOf(kAddrCol) - widthOf(kFunctionCol), margin + 2 * byteWidth);
  m_bytesPerLine = std::max(1, (data - margin) / byteWidth);
  (void)SetColumnWidth(kDataCol, data);
  const int lineRow = GridPx(18);
  const int function = widthOf(kFunctionCol);
  // For example, 40 bytes at 19 per line need 3 lines, giving a height of GridPx(18) plus two font
  // heights, or more if the function text wraps further.
  for (int row = 0; row < static_cast<int>(m_ranges.size()); ++row) {
    const int bytes = m_ranges[static_cast<std::size_t>(row)].ByteCount();
    const int lines =
        std::max({1, (bytes + m_bytesPerLine - 1) / m_bytesPerLine, FunctionLines(row, function)});
    (void)SetRowHeight(row, lineRow + (lines - 1) * fm.height());
  }
  // The Data text wraps at whole bytes: two hexadecimal characters per byte.
  m_noteType.SetLineLayout(2 * m_bytesPerLine, lineRow);
  m_fitting = false;
}

// Lines the description needs when word-wrapped at this width less both margins. The tall
// rectangle leaves the height open, and the result is rounded up to whole font heights, at least
// 1.
int CEeromGrid::FunctionLines(int row, int width) {
  CFont* font = GetDefaultFont();
  const QFontMetrics fm(font ? font->font() : QFont());
  const int room = std::max(1, width - 2 * (GetDrawOptions().cellMargin + 2));
  const QRect need = fm.boundingRect(QRect(0, 0, room, 100000), Qt::TextWordWrap,
                                     fw::ToQ(m_ranges[static_cast<std::size_t>(row)].name));
  return std::max(1, (need.height() + fm.height() - 1) / fm.height());
}

void CEeromGrid::OnSize(UINT type, int cx, int cy) {
  CSheetGridCtrl::OnSize(type, cx, cy);
  // Refits on every resize once the grid exists.
  if (IsCreated()) FitDataColumn();
}

int CEeromGrid::OnBeforeColResize(int col) {
  // The Data column takes what the others leave.
  return col == kDataCol ? 0 : CSheetGridCtrl::OnBeforeColResize(col);
}

void CEeromGrid::OnColWidthSet(int col, int* width) {
  CSheetGridCtrl::OnColWidthSet(col, width);
  // The width as the base handler left it is passed straight to the fit.
  if (col != kDataCol && width) FitDataColumn(col, *width);
}

int CEeromGrid::OnBeforeRowResize(int) {
  return 0;  // a row is as tall as its bytes' lines
}

// Column widths are set before LoadRanges, so its FitDataColumn fits Data and the row heights
// against them.
void CEeromGrid::OnGridCreated() {
  CSheetGridCtrl::OnGridCreated();
  (void)SetTopHeadingRows(1);
  (void)SetDefaultRowHeight(GridPx(18));
  (void)SetDefaultColumnWidth(GridPx(70));
  (void)SetTopHeadingHeight(GridPx(18));
  (void)SetSideHeadingWidth(0);
  UseToolGridFonts(*this);
  m_noteTypeIndex = RegisterCellType(&m_noteType);
  (void)SetColumnTotal(3);
  (void)SetColumnWidth(kAddrCol, GridPx(100));
  (void)SetColumnWidth(kFunctionCol, GridPx(180));
  (void)SetColumnWidth(kDataCol, GridPx(300));
  FitHeadingToLines(*this);
  (void)SetCellText(kAddrCol, -1, LoadResString(IDS_EEROM_ADDR));
  (void)SetCellText(kFunctionCol, -1, LoadResString(IDS_EEROM_FUNCTION));
  (void)SetCellText(kDataCol, -1, LoadResString(IDS_EEROM_DATA));
  // Cleared so LoadErrors holds only this load's messages.
  m_loadErrors.clear();
  LoadRanges(&m_loadErrors);
}

// For example, a range 0x10 to 0x17 shows "0x10 - 0x17" and a single byte shows "0x10"; %02X
// widens for addresses over 0xFF.
std::string CEeromGrid::AddrText(int row) const {
  if (row < 0 || row >= static_cast<int>(m_ranges.size())) return {};
  const CEeromRange& r = m_ranges[static_cast<std::size_t>(row)];
  return r.start == r.end ? fw::FormatText("0x%02X", r.start)
                          : fw::FormatText("0x%02X - 0x%02X", r.start, r.end);
}

std::string CEeromGrid::DataText(int row) const {
  if (row < 0 || row >= static_cast<int>(m_ranges.size())) return {};
  const CEeromRange& r = m_ranges[static_cast<std::size_t>(row)];
  std::string text;
  for (unsigned a = r.start; a <= r.end; ++a) {
    std::uint8_t v = 0;
    text += m_values.LookupValue(static_cast<std::uint16_t>(a), &v) ? fw::FormatText("%02X", v)
                                                                    : std::string("??");
  }
  return m_lowerCase ? fw::ToLowerAscii(text) : text;
}

// Both lookups start from 0, so an address found on neither side counts as unchanged. Any single
// differing byte marks the whole row.
bool CEeromGrid::IsRowModified(int row) const {
  if (row < 0 || row >= static_cast<int>(m_ranges.size())) return false;
  const CEeromRange& r = m_ranges[static_cast<std::size_t>(row)];
  for (unsigned a = r.start; a <= r.end; ++a) {
    std::uint8_t value = 0, received = 0;
    m_values.LookupValue(static_cast<std::uint16_t>(a), &value);
    m_values.LookupReceived(static_cast<std::uint16_t>(a), &received);
    if (value != received) return true;
  }
  return false;
}

void CEeromGrid::OnCellFetched(int col, int row, CGridCellValue* cell) {
  // Rows outside the ranges, and the headings, are left as the grid made them.
  if (row < 0 || row >= static_cast<int>(m_ranges.size())) return;
  switch (col) {
    case kAddrCol: cell->GridCellSetText(AddrText(row)); break;
    case kFunctionCol:
      // Broken at words: a long description shows whole in the row's lines.
      cell->GridCellSetText(m_ranges[static_cast<std::size_t>(row)].name);
      cell->GridCellSetTypeStyle(cell->GridCellGetTypeStyle() | 2);
      break;
    case kDataCol:
      cell->GridCellSetCellType(m_noteTypeIndex);
      cell->GridCellSetText(DataText(row));
      cell->GridCellSetTextColor(IsRowModified(row) ? kModifiedColour : RGB(0, 0, 0));
      break;
    default: break;
  }
  // Every second row gets the odd-row background in all columns.
  if (row % 2 == 1) cell->GridCellSetBackColor(kOddRowColour);
}

void CEeromGrid::OnCellDoubleClick(int col, int row, CRect* rect, CPoint* point, int processed) {
  CSheetGridCtrl::OnCellDoubleClick(col, row, rect, point, processed);
  // Only Data cells open an editor.
  if (col == kDataCol) (void)BeginCellEdit();
}

void CEeromGrid::OnGridChar(int* ch, int processed) {
  CSheetGridCtrl::OnGridChar(ch, processed);
  // A printable character (above space) on the Data column starts an edit with that character.
  if (ch && *ch > 0x20 && GetCurrentColumn() == kDataCol) (void)BeginCellEditWithKey(*ch);
}

void CEeromGrid::OnGridKeyDown(int* key, int processed) {
  CSheetGridCtrl::OnGridKeyDown(key, processed);
  const int row = GetCurrentRow();
  // Copy and paste act on the current row's bytes only when no edit is open and no earlier handler
  // took the key.
  if (!key || *key <= 0 || processed || IsEditing() || row < 0 ||
      row >= static_cast<int>(m_ranges.size()))
    return;
  const auto vk = static_cast<unsigned>(*key);
  if (fw::IsPasteKey(vk, KeyChord())) {
    *key = 0;
    std::string text;
    if (GetClipboardText(text) != kGridClipboardOk || MoveToCell(kDataCol, row) != kGridOk) return;
    // Typed over the row's bytes; a text with a character that is no
    // hexadecimal digit leaves the row as it was.
    (void)fw::PasteIntoGridEditor(*this, text);
  } else if (fw::IsCopyKey(vk, KeyChord())) {
    *key = 0;
    (void)SetClipboardText(DataText(row));  // a clipboard that takes nothing changes nothing
  }
}

// Only Data gets an editor: the multi-line hex edit, created on first use and reused afterwards.
// If creation fails, 0 is returned and no editor is given.
int CEeromGrid::OnBeforeEdit(int col, int, CWnd** editor) {
  if (col != kDataCol) return 0;
  if (!m_hexEdit.IsWindow()) {
    if (!m_hexEdit.Create("EDIT", "", WS_CHILD | ES_MULTILINE, CRect(), CellArea(), kHexEditId))
      return 0;
    // The note follows the text as it is typed.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(m_hexEdit.widget()))
      QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
        // Goes through OnCommand, which refreshes the note only while an edit is open.
        if (IsEditing()) SendMessage(WM_COMMAND, kRefreshNoteCommand);
      });
  }
  *editor = &m_hexEdit;
  // The note is shown as the editor is handed over.
  SendMessage(WM_GRID_CELLTYPE_MSG, static_cast<WPARAM>(m_noteTypeIndex),
              CEeromNoteCellType::kShow);
  return 1;
}

int CEeromGrid::OnEditChar(int, int, CWnd*, int* ch) {
  const int c = ch ? *ch : 0;
  const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  // Only hex digits, backspace (8), DEL (127), 2000 and 2001 are taken. Anything else returns 0,
  // and each accepted key also refreshes the note.
  if (!(hex || c == 8 || c == 127 || c == 2000 || c == 2001)) return 0;
  SendMessage(WM_GRID_CELLTYPE_MSG, static_cast<WPARAM>(m_noteTypeIndex),
              CEeromNoteCellType::kRefresh | c);
  return 1;
}

int CEeromGrid::OnEditDone(int, int row, CWnd*, const std::string& text, int cancelled) {
  // Returning 0 keeps the edit open and 1 ends it. A cancelled edit only hides the note.
  if (cancelled) {
    m_noteType.Hide();
    return 1;
  }
  if (row < 0 || row >= static_cast<int>(m_ranges.size())) return 1;
  // For example, a 4-byte row takes exactly 8 hex digits after trimming. "0a1B2c3D" is stored;
  // "0a1B2c" keeps the editor open with the note still showing.
  const std::string entry = fw::Trim(text);
  // Whole bytes for the whole row, or the edit stays open.
  if (entry.size() !=
      2 * static_cast<std::size_t>(m_ranges[static_cast<std::size_t>(row)].ByteCount()))
    return 0;
  for (char c : entry)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return 0;
  m_noteType.Hide();
  // The trimmed entry is stored, and only the edited row is repainted.
  m_values.StoreHexText(entry, row);
  RepaintRow(row);
  return 1;
}

int CEeromGrid::OnEditMoveOn(int, int, int*, int*) {
  return 0;
}

COLORREF CEeromGrid::OnGetBackColor(int) {
  return RGB(255, 255, 255);
}

void CEeromGrid::OnDrawCurrentCellFocus(CDC* dc, CRect* rect) {
  if (!dc || !rect) return;
  // The focus rectangle is drawn one pixel in from the right and bottom edges.
  CRect r = *rect;
  r.right -= 1;
  r.bottom -= 1;
  dc->DrawFocusRect(r);
}

int CEeromGrid::OnContextHelp(int, int, int) {
  return 0;
}

std::string CEeromGrid::EditorText() const {
  auto* editor = dynamic_cast<CGridInPlaceEdit*>(GetActiveEditor());
  return editor ? editor->Text() : std::string();
}

std::string CEeromGrid::NoteText() const {
  const int row = GetEditRow();
  const int bytes = row >= 0 && row < static_cast<int>(m_ranges.size())
                        ? m_ranges[static_cast<std::size_t>(row)].ByteCount()
                        : 0;
  // Half the typed length, so an odd count shows a half byte: 5 characters for a 4-byte row give
  // 2.5 of 4. An edit row outside the ranges gives 0 bytes.
  const double typed = static_cast<double>(EditorText().size()) / 2.0;
  return FormatRes(IDS_EEROM_BYTES_ENTERED, typed, bytes);
}

bool CEeromGrid::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The refresh is skipped once the edit has ended, and the command still goes on to the base
  // handler.
  if (LOWORD(wParam) == kRefreshNoteCommand && IsEditing())
    SendMessage(WM_GRID_CELLTYPE_MSG, static_cast<WPARAM>(m_noteTypeIndex),
                CEeromNoteCellType::kRefresh);
  return CSheetGridCtrl::OnCommand(wParam, lParam);
}

/*
 * Implements the drop-list cell type: a cell with a button at its right edge that opens a list of
 * choices taken from the cell's label. A mouse press on the button or a drop-down key records the
 * cell in m_dropCol/m_dropRow, then StartDropList reads the cell, makes it current, lets the owner
 * veto or adjust the choices, and asks the grid to show the list below the cell. m_pressed and
 * m_buttonRect hold the sunk state of the button between mouse down, move and up, and DrawCell
 * reads them. ForgetDropCell and HandleFocusLost clear the remembered cell.
 */
#include <QFontMetrics>
#include <algorithm>

#include "grid/normalcelltype.h"

// The button is as wide as a vertical scroll bar; clearing m_overflow makes CanOverflow report 0
// for drop cells.
CDropListCellType::CDropListCellType() : m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL)) {
  m_overflow = 0;
  (void)m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));  // nothing to fail
  m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

// Sixteen bytes that tell this type apart; the sibling types here differ from it only in the last
// byte.
GridTypeId CDropListCellType::GetTypeId() const {
  return {0x3c, 0x51, 0x0e, 0x91, 0x7a, 0x20, 0x4b, 0x11,
          0x9d, 0x02, 0x61, 0x4e, 0x8a, 0x10, 0x00, 0x04};
}

void CDropListCellType::DrawCell(CDC& dc, const CRect& rect, int col, int row, CGridCellValue& cell,
                                 bool selected, bool current) {
  // With kButtonOnCurrentOnly, every cell but the current one draws as a plain normal cell;
  // MeasureBestSize then leaves the button width out too.
  if ((cell.GridCellGetTypeStyle() & kButtonOnCurrentOnly) && !current) {
    CNormalCellType::DrawCell(dc, rect, col, row, cell, selected, current);
    return;
  }
  CRect inner;
  DrawCellBorder(dc, rect, inner, cell);
  const bool printing = IsPrinting(dc);
  const double scale = printing ? PrintScale(dc) : 1.0;
  // On paper the screen width is scaled, e.g. a 17-pixel button at scale 4 becomes 68 units.
  const int bw = static_cast<int>(m_buttonWidth * scale);
  // The max keeps the button inside a cell narrower than the button.
  CRect button(std::max(inner.left, inner.right - bw), inner.top, inner.right, inner.bottom);
  if (printing) {
    // When printing, the button is inset by one scaled screen pixel, but never less than one unit,
    // on each side.
    const int px = std::max(1, static_cast<int>(scale));
    button.DeflateRect(px, px);
  }
  // Sunk only for the cell the press belongs to and only while it is current, so other cells of
  // this type draw raised.
  const bool pressed = m_pressed && current && col == m_dropCol && row == m_dropRow;
  DrawGridButton(*this, dc, button, pressed, m_faceBrush);
  const bool readOnly = cell.GridCellGetReadOnly() != 0;
  if (printing) {
    const int w = button.Width(), h = button.Height();
    // A filled triangle from 30% to 70% of the width and 5/12 to 7/12 of the height; a 68 by 60
    // button gives (20,25), (47,25) and (34,35) from its top left.
    CPoint pts[3] = {CPoint(button.left + w * 30 / 100, button.top + h * 5 / 12),
                     CPoint(button.left + w * 70 / 100, button.top + h * 5 / 12),
                     CPoint(button.left + w / 2, button.top + h * 7 / 12)};
    CBrush* oldBrush = dc.SelectObject(static_cast<CBrush*>(GetStockObject(BLACK_BRUSH)));
    CPen* oldPen = dc.SelectObject(static_cast<CPen*>(GetStockObject(BLACK_PEN)));
    dc.Polygon(pts, 3);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
  } else {
    // Three rows of 5, 3 and 1 pixels, centred in the button.
    const int cx = button.left + button.Width() / 2;
    const int top = button.top + button.Height() / 2 - 1;
    // Read-only cells get a grey arrow.
    const COLORREF arrow = readOnly ? RGB(128, 128, 128) : RGB(0, 0, 0);
    for (int i = 0; i < 3; ++i)
      dc.FillSolidRect(CRect(cx - 2 + i, top + i, cx + 3 - i, top + i + 1), arrow);
    if (readOnly) {
      // An etched look: white along the lower right edge.
      dc.SetPixel(cx + 2, top + 1, RGB(255, 255, 255));
      dc.SetPixel(cx + 1, top + 2, RGB(255, 255, 255));
      dc.SetPixel(cx + 3, top + 1, RGB(255, 255, 255));
      dc.SetPixel(cx + 2, top + 2, RGB(255, 255, 255));
    }
  }
  CRect textRect = inner;
  // Text stops a pixel short of the button; the max keeps the rectangle from turning inside out.
  textRect.right = std::max(inner.left, button.left - 1);
  DrawCellText(dc, textRect, 0, col, row, cell, selected, current);
}

int CDropListCellType::HandleLeftClick(int col, int row, int down, const CRect& rect,
                                       CPoint point) {
  // Without a host nothing can repaint or open, so the click is not taken.
  if (!m_grid) return 0;
  // In multiple selection, a Shift or Ctrl click returns 1 without pressing the button or opening
  // the list.
  if (m_grid->GetDrawOptions().multipleSelection &&
      (m_grid->GetModifierKeys() & (MK_SHIFT | MK_CONTROL)))
    return 1;
  // A press is on the button when x lies in the last m_buttonWidth pixels: with rect.right 200 and
  // width 17, from x 184 on.
  if (down && point.x > rect.right - m_buttonWidth) {
    if (col == m_dropCol && row == m_dropRow && m_grid->IsDropListShowing()) {
      // The button of the open list closes it.
      ForgetDropCell();
      m_grid->HideDropList();
      return 1;
    }
    // Kept so HandleMouseMove can tell whether a drag is still over the button.
    m_buttonRect = CRect(rect.right - m_buttonWidth, rect.top, rect.right, rect.bottom);
    m_pressed = true;
    m_dropCol = col;
    m_dropRow = row;
    // The repaint shows the sunk button; StartDropList raises it again whether the list opens or
    // not.
    m_grid->RepaintCell(col, row);
    StartDropList();
    return 1;
  }
  if (down) {
    if (m_dropCol == -2) ForgetDropCell();
    return 0;
  }
  // On release a button still sunk, as HandleMouseMove may leave it during a drag, is raised and
  // repainted.
  if (m_pressed) {
    m_pressed = false;
    m_grid->RepaintCell(col, row);
    return 1;
  }
  return 0;
}

int CDropListCellType::HandleDoubleClick(int col, int row, const CRect& rect, CPoint point) {
  // A double click on the button counts as another press, so on an open list it closes it through
  // HandleLeftClick.
  if (point.x > rect.right - m_buttonWidth) return HandleLeftClick(col, row, 1, rect, point);
  return 0;
}

int CNormalCellType::TakeDropDownKey(int& key) const {
  if (!m_grid) return 0;
  // Only Shift, Ctrl and Alt count: Enter matches with any of them, Down needs exactly Ctrl or
  // exactly Alt, F4 none; Ctrl+Alt+Down matches nothing.
  const int mods = m_grid->GetModifierKeys() & (MK_SHIFT | MK_CONTROL | MK_ALT);
  const bool drop = key == static_cast<int>(VK_RETURN) ||
                    (key == static_cast<int>(VK_DOWN) && (mods == MK_CONTROL || mods == MK_ALT)) ||
                    (key == static_cast<int>(VK_F4) && mods == 0);
  if (!drop) return 0;
  // Zeroing the caller's key marks it as used.
  key = 0;
  return 1;
}

int CDropListCellType::HandleKeyDown(int col, int row, int& key) {
  if (!TakeDropDownKey(key)) return 0;
  // StartDropList reads the cell from these members, so they are set first; the key is taken even
  // when the list stays closed.
  m_dropCol = col;
  m_dropRow = row;
  StartDropList();
  return 1;
}

int CDropListCellType::HandleChar(int /*col*/, int /*row*/, int& ch) {
  // Enter opened the list on key down; as a character it must not reach the
  // editor. 0x28 is "(" as a character and goes through.
  return ch == '\r' ? 1 : 0;
}

int CDropListCellType::HandleMouseMove(int /*col*/, int /*row*/, CPoint point, int keyFlags) {
  // Only a left-button drag with a recorded drop cell is tracked; repainting just on a change
  // avoids one per move, and the move is never taken.
  if (!(keyFlags & MK_LBUTTON) || m_dropCol < 0 || !m_grid) return 0;
  const bool inside = m_buttonRect.PtInRect(point);
  if (inside != m_pressed) {
    m_pressed = inside;
    m_grid->RepaintCell(m_dropCol, m_dropRow);
  }
  return 0;
}

void CDropListCellType::HandleFocusLost(int, int, CGridCellValue*) {
  // Losing focus forgets the cell and closes any list on show.
  ForgetDropCell();
  if (m_grid && m_grid->IsDropListShowing()) m_grid->HideDropList();
}

int CDropListCellType::GetEditRect(CRect& rect) {
  // The editor stops short of the button and the pixel left of it: a 17-pixel button takes 18 off
  // the right.
  rect.right -= m_buttonWidth + 1;
  return 0;
}

void CDropListCellType::MeasureBestSize(CDC& dc, CSize& size, CGridCellValue& cell) {
  CNormalCellType::MeasureBestSize(dc, size, cell);
  // The button adds width only when it is always drawn.
  if (!(cell.GridCellGetTypeStyle() & kButtonOnCurrentOnly)) size.cx += m_buttonWidth;
}

int CDropListCellType::ItemHeight(const CFont* font) {
  // Falls back to the stock system font, then to a fixed 12; the max keeps every row at least 1
  // high.
  if (!font || !font->IsValid()) {
    const auto* system = dynamic_cast<const CFont*>(GetStockObject(SYSTEM_FONT));
    if (!system || !system->IsValid()) return 12;
    font = system;
  }
  return std::max(1, QFontMetrics(font->font()).height());
}

int CDropListCellType::WidthForChoices(const CFont* font, const std::vector<std::string>& choices) {
  // A null or invalid font is measured as a default QFont.
  const QFont qfont = font && font->IsValid() ? font->font() : QFont();
  const QFontMetrics fm(qfont);
  int widest = 0;
  for (const std::string& c : choices)
    widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(c)));
  // The margin, the text and a pixel of air, the line left of the button,
  // the button, the grid line.
  return Options().cellMargin + widest + 1 + 1 + m_buttonWidth + 1;
}

CRect CDropListCellType::ListRect(const CRect& cell, int choices, int itemHeight) {
  // Under the cell from its left edge, at least as wide as the cell; where it
  // goes on the screen is the list's business.
  CRect r = cell;
  r.top = cell.bottom;
  // Choices are held to 0..kMaxRows, plus 6 for the frame: 20 choices of 16 pixels give 15 * 16 +
  // 6 = 246, a negative count just 6.
  r.bottom = r.top + std::min(std::max(choices, 0), kMaxRows) * itemHeight + 6;
  return r;
}

int CDropListCellType::StartDropList() {
  // A list already on show leaves every member as it is.
  if (!m_grid || m_grid->IsDropListShowing()) return 1;
  const int col = m_dropCol, row = m_dropRow;
  // Uses the copies col and row because ForgetDropCell sets m_dropCol/m_dropRow to -1 before the
  // repaint.
  auto giveUp = [&] {
    ForgetDropCell();
    if (m_pressed) {
      m_pressed = false;
      m_grid->RepaintCell(col, row);
    }
    return 1;
  };
  m_scratch.GridCellClear();
  m_grid->GetCell(col, row, m_scratch);
  // Read-only cells never open a list.
  if (m_scratch.GridCellGetReadOnly()) return giveUp();
  // A list opens only on the current cell: when the owner refuses the move,
  // it stays closed.
  if (m_grid->MoveToCell(col, row) != kGridOk &&
      (m_grid->GetCurrentColumn() != col || m_grid->GetCurrentRow() != row))
    return giveUp();
  const std::string* label = m_scratch.GridCellGetLabel();
  // A cell without a label gives an empty list of choices.
  std::vector<std::string> choices = SplitGridOptions(label ? *label : std::string());
  // The owner gets the address of the choices, so the list shows what the vector holds after the
  // call; a reply of 0 keeps the list closed.
  if (NotifyOwner(m_typeIndex, col, row, kCellEventButton,
                  reinterpret_cast<std::intptr_t>(&choices)) == 0)
    return giveUp();
  CFont* font = CellFont(m_scratch);
  CRect cellRect;
  (void)m_grid->GetCellRectangle(col, row, cellRect);  // the current cell, in view
  const CRect listRect = ListRect(cellRect, static_cast<int>(choices.size()), ItemHeight(font));
  m_grid->ShowDropList(this, col, row, listRect, font, choices);
  // The button rises once the list is on show.
  m_pressed = false;
  m_grid->RepaintCell(col, row);
  return 0;
}

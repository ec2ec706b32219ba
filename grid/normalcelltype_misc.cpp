/*
 * Draws and handles four cell types that add a decoration to the normal cell: side arrows, an
 * ellipsis button, a small label above the text and a sort arrow. Each DrawCell draws the border
 * through DrawCellBorder and works in the inner rectangle it returns; the ellipsis, labeled and
 * sort types then hand a narrowed rectangle to DrawCellText, while side arrows draw no text. When
 * printing, sizes are scaled by PrintScale and shapes become filled polygons; on screen they are
 * fixed pixel patterns. The ellipsis type keeps a press across mouse down, move and up in
 * m_pressed, m_pressedCol/m_pressedRow and m_buttonRect, and reports a press to the owner with
 * kCellEventButton. MeasureBestSize adds each decoration's width to the normal measure, except for
 * side arrows, which set a fixed width.
 */
#include <algorithm>
#include <cmath>

#include "grid/normalcelltype.h"

namespace {
// Draws one stroke with whatever pen is selected.
void Line(CDC& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}
}  // namespace

// ---- side arrows -------------------------------------------------------------

GridTypeId CSideArrowsCellType::GetTypeId() const {
  return {0x3c, 0x51, 0x0e, 0x91, 0x7a, 0x20, 0x4b, 0x11,
          0x9d, 0x02, 0x61, 0x4e, 0x8a, 0x10, 0x00, 0x03};
}

// Bits are tested in order and the first wins: 0x30 gives 1, 0x60 gives 2, and a style with none
// of the four bits gives 0.
int CSideArrowsCellType::ArrowKind(std::int32_t style) {
  if (style == 0 || (style & 0x10)) return 1;
  if (style & 0x20) return 2;
  if (style & 0x40) return 3;
  if (style & 0x80) return 4;
  return 0;
}

void CSideArrowsCellType::DrawCell(CDC& dc, const CRect& rect, int /*col*/, int /*row*/,
                                   CGridCellValue& cell, bool selected, bool current) {
  CRect inner;
  DrawCellBorder(dc, rect, inner, cell);
  const bool hi = IsHighlighted(selected, current);
  const COLORREF fore = hi ? cell.GridCellGetHighlightTextColor() : cell.GridCellGetTextColor();
  FillCellBackground(
      dc, inner, hi ? cell.GridCellGetHighlightBackColor() : cell.GridCellGetBackColorOrDefault());
  // An outer rectangle 3 pixels wide or less gets only its background.
  if (rect.Width() <= 3) return;
  const int kind = ArrowKind(cell.GridCellGetTypeStyle());
  if (kind == 0) return;
  // Kinds 1 and 3 point right; kinds 3 and 4 draw two arrows.
  const bool right = kind == 1 || kind == 3;
  const int midY = inner.top + inner.Height() / 2;
  const int midX = inner.left + inner.Width() / 2;
  const double scale = IsPrinting(dc) ? PrintScale(dc) : 1.0;
  auto arrow = [&](int left) {
    if (IsPrinting(dc)) {
      // The printed triangle is 4 by 3 screen pixels scaled, e.g. at scale 5 it is 20 wide and 30
      // tall about midY.
      const int w = static_cast<int>(4 * scale), h = static_cast<int>(3 * scale);
      CPoint pts[3];
      if (right) {
        pts[0] = CPoint(left, midY - h);
        pts[1] = CPoint(left + w, midY);
        pts[2] = CPoint(left, midY + h);
      } else {
        pts[0] = CPoint(left + w, midY - h);
        pts[1] = CPoint(left, midY);
        pts[2] = CPoint(left + w, midY + h);
      }
      CBrush* oldBrush = dc.SelectObject(static_cast<CBrush*>(GetStockObject(BLACK_BRUSH)));
      CPen* oldPen = dc.SelectObject(static_cast<CPen*>(GetStockObject(BLACK_PEN)));
      dc.Polygon(pts, 3);
      dc.SelectObject(oldBrush);
      dc.SelectObject(oldPen);
      return;
    }
    // Four strokes of 7, 5, 3 and 1 pixels, the longest on the side the
    // arrow points away from.
    for (int i = 0; i < 4; ++i) {
      const int half = 3 - i;
      const int x = right ? left + i : left + 3 - i;
      dc.FillSolidRect(CRect(x, midY - half, x + 1, midY + half + 1), fore);
    }
  };
  // One arrow covers midX-2 to midX+1; a pair covers midX-5 to midX-2 and midX+1 to midX+4,
  // leaving two columns between them.
  if (kind <= 2) {
    arrow(midX - 2);
  } else {
    arrow(midX - 5);
    arrow(midX + 1);
  }
}

void CSideArrowsCellType::MeasureBestSize(CDC& /*dc*/, CSize& size, CGridCellValue& cell) {
  const std::int32_t style = cell.GridCellGetTypeStyle();
  // Exact values are compared here, unlike ArrowKind's bit tests, so 0x40 with another bit set
  // measures 10; the height is left as it came in.
  size.cx = (style == 0x40 || style == 0x80) ? 14 : 10;
}

// ---- ellipsis ----------------------------------------------------------------

CEllipsisCellType::CEllipsisCellType() : m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL)) {
  // Clearing m_overflow makes CanOverflow report 0 for this type.
  m_overflow = 0;
  (void)m_facePen.CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));  // nothing to fail
  m_faceBrush.CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
}

GridTypeId CEllipsisCellType::GetTypeId() const {
  return {0x3c, 0x51, 0x0e, 0x91, 0x7a, 0x20, 0x4b, 0x11,
          0x9d, 0x02, 0x61, 0x4e, 0x8a, 0x10, 0x00, 0x06};
}

int CEllipsisCellType::GetEditRect(CRect& rect) {
  rect.right -= m_buttonWidth + 1;
  return 0;
}

int CEllipsisCellType::HandleLeftClick(int col, int row, int down, const CRect& rect,
                                       CPoint point) {
  if (down) {
    // A press on the last m_buttonWidth pixels records the button and its cell; a press anywhere
    // else forgets any earlier one and is not taken.
    if (point.x > rect.right - m_buttonWidth) {
      m_buttonRect = CRect(rect.right - m_buttonWidth, rect.top, rect.right, rect.bottom);
      m_pressedCol = col;
      m_pressedRow = row;
      m_pressed = true;
      if (m_grid) m_grid->RepaintCell(col, row);
      return 1;
    }
    m_pressedCol = m_pressedRow = -1;
    return 0;
  }
  // A release with no press pending is left to the grid.
  if (!m_pressed && m_pressedCol < 0) return 0;
  // A press that was dragged off the button and released elsewhere is a
  // change of mind: only a release on the button reports.
  const bool onButton = m_pressedCol >= 0 && m_buttonRect.PtInRect(point);
  // Copied because the members are reset before the notify and the repaint that need them.
  const int pc = m_pressedCol, pr = m_pressedRow;
  m_pressed = false;
  m_pressedCol = m_pressedRow = -1;
  // The owner hears of the press with a parameter of 0, and its reply is not used.
  if (onButton) NotifyOwner(m_typeIndex, pc, pr, kCellEventButton, 0);
  if (m_grid && pc >= 0) m_grid->RepaintCell(pc, pr);
  return 1;
}

// Every double click is taken, on the button or not.
int CEllipsisCellType::HandleDoubleClick(int, int, const CRect&, CPoint) {
  return 1;
}

int CEllipsisCellType::HandleKeyDown(int col, int row, int& key) {
  if (!TakeDropDownKey(key)) return 0;
  // A drop-down key reports a press at once, with no sunk button drawn.
  NotifyOwner(m_typeIndex, col, row, kCellEventButton, 0);
  return 1;
}

int CEllipsisCellType::HandleChar(int, int, int& ch) {
  // Enter pressed the button on key down; it starts no edit.
  return ch == '\r' ? 1 : 0;
}

int CEllipsisCellType::HandleMouseMove(int /*col*/, int /*row*/, CPoint point, int keyFlags) {
  // Like the drop list, only a left-button drag after a press on the button is tracked, and the
  // move is never taken.
  if (!(keyFlags & MK_LBUTTON) || m_pressedCol < 0) return 0;
  const bool inside = m_buttonRect.PtInRect(point);
  if (inside != m_pressed) {
    m_pressed = inside;
    if (m_grid) m_grid->RepaintCell(m_pressedCol, m_pressedRow);
  }
  return 0;
}

void CEllipsisCellType::DrawCell(CDC& dc, const CRect& rect, int col, int row, CGridCellValue& cell,
                                 bool selected, bool current) {
  // 0x200 draws the button only on the current cell; it is the same bit as the drop list's
  // kButtonOnCurrentOnly.
  if ((cell.GridCellGetTypeStyle() & 0x200) && !current) {
    CNormalCellType::DrawCell(dc, rect, col, row, cell, selected, current);
    return;
  }
  CRect inner;
  DrawCellBorder(dc, rect, inner, cell);
  const int bw = IsPrinting(dc) ? static_cast<int>(m_buttonWidth * PrintScale(dc)) : m_buttonWidth;
  CRect button(std::max(inner.left, inner.right - bw), inner.top, inner.right, inner.bottom);
  // Sunk only for the pressed cell, and only while it is current.
  const bool pressed = m_pressed && current && col == m_pressedCol && row == m_pressedRow;
  DrawGridButton(*this, dc, button, pressed, m_faceBrush);
  CPen* oldPen = dc.SelectObject(&m_facePen);
  // A line in the face colour one pixel left of the button; GetEditRect keeps that pixel out of
  // the editor as well.
  Line(dc, button.left - 1, inner.top, button.left - 1, inner.bottom);
  // Three dots, 2 pixels high and 3 apart, at three quarters of the height.
  const int y = button.top + button.Height() * 3 / 4 - 1;
  const int cx = button.left + button.Width() / 2;
  for (int i = -1; i <= 1; ++i)
    dc.FillSolidRect(CRect(cx + 3 * i, y, cx + 3 * i + 1, y + 2), RGB(0, 0, 0));
  if (oldPen) dc.SelectObject(oldPen);
  CRect textRect = inner;
  textRect.right = button.left - 1;
  DrawCellText(dc, textRect, 0, col, row, cell, selected, current);
}

void CEllipsisCellType::MeasureBestSize(CDC& dc, CSize& size, CGridCellValue& cell) {
  CNormalCellType::MeasureBestSize(dc, size, cell);
  if (!(cell.GridCellGetTypeStyle() & 0x200)) size.cx += m_buttonWidth;
}

// ---- labeled -----------------------------------------------------------------

CLabeledCellType::CLabeledCellType() {
  m_overflow = 0;
  LOGFONT lf{};
  // A 12-unit, weight 300 (light) Arial font for the label strip, kept apart from the cell's own
  // font.
  lf.lfHeight = 12;
  lf.lfWeight = 300;
  fw::SetFaceName(lf, "Arial");
  (void)m_labelFont.CreateFontIndirect(&lf);  // fails only without a LOGFONT
}

GridTypeId CLabeledCellType::GetTypeId() const {
  return {0x3c, 0x51, 0x0e, 0x91, 0x7a, 0x20, 0x4b, 0x11,
          0x9d, 0x02, 0x61, 0x4e, 0x8a, 0x10, 0x00, 0x07};
}

int CLabeledCellType::GetEditRect(CRect& rect) {
  // The editor starts below the label strip, and the cell being edited, if any, is repainted,
  // which redraws its label.
  rect.top += kLabelHeight;
  int col = -1, row = -1;
  if (m_grid && m_grid->IsEditing(&col, &row)) m_grid->RepaintCell(col, row);
  return 0;
}

void CLabeledCellType::DrawCell(CDC& dc, const CRect& rect, int col, int row, CGridCellValue& cell,
                                bool selected, bool current) {
  CRect inner;
  DrawCellBorder(dc, rect, inner, cell);
  const bool hi = IsHighlighted(selected, current);
  FillCellBackground(
      dc, inner, hi ? cell.GridCellGetHighlightBackColor() : cell.GridCellGetBackColorOrDefault());
  // Without a label the strip stays empty, but the text still starts below it.
  if (const std::string* label = cell.GridCellGetLabel()) {
    CFont* old = dc.SelectObject(&m_labelFont);
    dc.SetTextColor(m_labelColour);
    // The strip never reaches past the cell: with an inner height of 8 it is 8 high and the text
    // rectangle below it is empty.
    CRect strip(inner.left, inner.top, inner.right,
                std::min(inner.bottom, inner.top + kLabelHeight));
    dc.ExtTextOut(strip.left, strip.top, ETO_CLIPPED, &strip, *label);
    dc.SelectObject(old);
  }
  CRect textRect = inner;
  textRect.top = std::min(inner.bottom, inner.top + kLabelHeight);
  DrawCellText(dc, textRect, 0, col, row, cell, selected, current);
}

void CLabeledCellType::MeasureBestSize(CDC& dc, CSize& size, CGridCellValue& cell) {
  CNormalCellType::MeasureBestSize(dc, size, cell);
  if (const std::string* label = cell.GridCellGetLabel()) {
    CFont* old = dc.SelectObject(&m_labelFont);
    // The width is the wider of the normal measure and the label in its own font; the height is
    // not changed.
    size.cx = std::max(size.cx, dc.GetTextExtent(*label).cx);
    dc.SelectObject(old);
  }
}

// ---- sort arrow --------------------------------------------------------------

CSortArrowCellType::CSortArrowCellType() : m_arrowWidth(GetSystemMetrics(SM_CXVSCROLL)) {}

GridTypeId CSortArrowCellType::GetTypeId() const {
  return {0x3c, 0x51, 0x0e, 0x91, 0x7a, 0x20, 0x4b, 0x11,
          0x9d, 0x02, 0x61, 0x4e, 0x8a, 0x10, 0x00, 0x08};
}

void CSortArrowCellType::DrawCell(CDC& dc, const CRect& rect, int col, int row,
                                  CGridCellValue& cell, bool /*selected*/, bool /*current*/) {
  CRect inner;
  DrawCellBorder(dc, rect, inner, cell);
  FillCellBackground(dc, inner, cell.GridCellGetBackColorOrDefault());
  const bool printing = IsPrinting(dc);
  // On paper the screen arrow width is scaled.
  const int aw = printing ? static_cast<int>(m_arrowWidth * PrintScale(dc)) : m_arrowWidth;
  CRect area(std::max(inner.left, inner.right - aw), inner.top, inner.right, inner.bottom);
  // q is a quarter of the arrow area, held between 0 and the inner height less 1: 17 wide and 20
  // high give q 4, so the arrow spans 4 in from each side and 4 above and below midY; q 0 draws no
  // arrow.
  const int q = std::max(0, std::min(area.Width() / 4, inner.Height() - 1));
  const int midY = inner.top + inner.Height() / 2;
  const int cx = area.left + area.Width() / 2;
  const bool up = (cell.GridCellGetTypeStyle() & kPointsUp) != 0;
  CPen* black = static_cast<CPen*>(GetStockObject(BLACK_PEN));
  CPen* white = static_cast<CPen*>(GetStockObject(WHITE_PEN));
  CPen* oldPen = dc.SelectObject(black);
  if (q > 0) {
    // Sides facing up and left are black and the rest white, which shades the arrow.
    if (!up) {
      Line(dc, area.left + q, midY - q, area.right - q, midY - q);  // flat top
      Line(dc, area.left + q, midY - q, cx, midY + q);
      dc.SelectObject(white);
      Line(dc, area.right - q, midY - q, cx, midY + q);
    } else {
      Line(dc, cx, midY - q, area.left + q, midY + q);
      dc.SelectObject(white);
      Line(dc, area.left + q, midY + q, area.right - q, midY + q);  // flat bottom
      Line(dc, area.right - q, midY + q, cx, midY - q);
    }
  }
  dc.SelectObject(oldPen);
  CRect textRect = inner;
  // The text ends where the arrow area begins.
  textRect.right = area.left;
  // The heading keeps its colours even when the column is selected.
  DrawCellText(dc, textRect, 0, col, row, cell, false, false);
}

void CSortArrowCellType::MeasureBestSize(CDC& dc, CSize& size, CGridCellValue& cell) {
  CNormalCellType::MeasureBestSize(dc, size, cell);
  // The arrow width is always added, with no style to leave it out.
  size.cx += m_arrowWidth;
}

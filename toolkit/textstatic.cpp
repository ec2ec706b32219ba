/*
 * A static control that paints its own text: a background colour, optionally fading toward black
 * in strips, text in a chosen colour and font, a tool tip that by default mirrors the text, and
 * optional resizing to the text's extent. Initialise runs once from PreSubclassWindow; it records
 * the starting rectangle, makes the control answer the mouse and builds the font. WindowProc then
 * refits and repaints after text, size or font changes. Only the text types accepted by
 * IsTextStyle get this treatment; other statics paint through the base class.
 */
#include "toolkit/textstatic.h"

#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "platform/gui/qtstring.h"

namespace {

// Channel value at distance d from the bright edge over a span: c - d²·c/span².
// In 64 bits: d² · c outgrows 32 bits on wide controls.
int Fade(int channel, std::int64_t d, std::int64_t span) {
  // Example: channel 200, d 64 and span 128 give 200 - 64*64*200/(128*128) = 150, and at d = span
  // the channel reaches 0. A zero span leaves the channel as it is.
  if (span <= 0) return channel;
  const std::int64_t c = channel;
  const std::int64_t v = c - (d * d * c) / (span * span);
  return static_cast<int>(std::clamp<std::int64_t>(v, 0, 255));
}

// Each channel fades the same way.
COLORREF FadeColour(COLORREF colour, std::int64_t d, std::int64_t span) {
  return RGB(Fade(GetRValue(colour), d, span), Fade(GetGValue(colour), d, span),
             Fade(GetBValue(colour), d, span));
}

}  // namespace

CTextStatic::CTextStatic()
    : m_crBackground(GetSysColor(COLOR_BTNFACE)), m_crText(GetSysColor(COLOR_WINDOWTEXT)) {}

CTextStatic::~CTextStatic() = default;

bool CTextStatic::IsTextStyle() const {
  // The type alone: SS_NOPREFIX shares the low byte and keeps a text a text.
  switch (GetStyle() & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return true;
    default: return false;
  }
}

// Repaints only once the window exists, so the setters may be called before it is created.
void CTextStatic::Redraw() {
  if (IsWindow()) Invalidate(true);
}

void CTextStatic::SetBackgroundColor(COLORREF colour) {
  m_crBackground = colour;
  // The widget claims its whole area only when a colour is filled and the control is text;
  // otherwise what lies behind shows through.
  if (QWidget* w = widget())
    w->setAttribute(Qt::WA_OpaquePaintEvent, colour != kNoBackground && IsTextStyle());
  Redraw();
}

void CTextStatic::SetBackgroundStyle(int style) {
  m_nBackgroundStyle = style;
  Redraw();
}

void CTextStatic::SetTextColor(COLORREF colour) {
  m_crText = colour;
  Redraw();
}

void CTextStatic::SetToolTipText(const std::string& text) {
  // Marks the tip as custom, so later text changes stop replacing it.
  m_strToolTip = text;
  m_bCustomToolTip = true;
  UpdateToolTipText();
  Redraw();
}

void CTextStatic::EnableToolTip(bool on) {
  m_bToolTip = on;
  UpdateToolTipText();
  Redraw();
}

void CTextStatic::SetFitToText(bool on) {
  m_bFitToText = on;
  // With fitting off, FitToText puts the control back at the recorded rectangle.
  FitToText();
  Redraw();
}

void CTextStatic::PreSubclassWindow() {
  CStatic::PreSubclassWindow();
  m_bSubclassed = true;
  // Initialise runs only once, whether it is called from here or was called earlier.
  if (!m_bInitialised) Initialise();
}

// Records the rectangle in parent client coordinates for FitToText to fall back on, and adds
// SS_NOTIFY so the control answers the mouse. The tip is set before the font is built, and
// RebuildFont may already resize the control to its text.
void CTextStatic::Initialise() {
  CRect r;
  GetWindowRect(&r);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  m_rcInitial = r;
  if (!(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
  // The cursor is asked for on every move, as over any window.
  if (QWidget* w = widget()) w->setMouseTracking(true);
  UpdateToolTipText();
  RebuildFont();
  if (QWidget* w = widget())
    w->setAttribute(Qt::WA_OpaquePaintEvent, m_crBackground != kNoBackground && IsTextStyle());
  m_bInitialised = true;
}

// Copies the current font, or the default GUI font, into m_font, which CtlColor selects for
// painting and FitToText for measuring; non-text statics keep none.
void CTextStatic::RebuildFont() {
  if (!IsTextStyle()) return;
  LOGFONT lf = fw::DefaultGuiLogFont();
  if (CFont* f = GetFont(); f && f->IsValid()) f->GetLogFont(&lf);
  m_font.DeleteObject();
  (void)m_font.CreateFontIndirect(&lf);  // without it the control keeps its font
  if (m_bFitToText) FitToText();
}

void CTextStatic::UpdateToolTipText() {
  // Unless a custom tip was set, the tip follows the window text; a non-text static gets an empty
  // tip.
  if (m_bToolTip && !m_bCustomToolTip)
    m_strToolTip = IsTextStyle() ? GetWindowText() : std::string();
  ApplyToolTip();
}

void CTextStatic::ApplyToolTip() {
  // The tool tip is active only while enabled.
  if (QWidget* w = widget()) w->setToolTip(m_bToolTip ? fw::ToQ(m_strToolTip) : QString());
}

void CTextStatic::CtlColor(CDC* dc) {
  // Adds SS_NOTIFY again in case the style was changed after Initialise.
  if (!(GetStyle() & SS_NOTIFY)) ModifyStyle(0, SS_NOTIFY);
  if (!IsTextStyle()) return;
  dc->SelectObject(&m_font);
  dc->SetTextColor(m_crText);
  dc->SetBkMode(TRANSPARENT);
}

// kFadeRight draws its strips from the left edge inward and kFadeLeft from the right edge, each
// strip darker than the last. A width of 300 gives 150 strips of 2 pixels; a width of 1000 gives
// 142 strips of 7 pixels, and the 6 pixels left over at the dark end are black. kFadeCentre fades
// from both edges toward the middle over half the width. Any other style fills solid, and
// kNoBackground draws nothing.
void CTextStatic::FillBackground(CDC& dc, const CRect& client, COLORREF colour, int style) {
  if (colour == kNoBackground || client.IsRectEmpty()) return;
  const int w = client.Width();
  const int top = client.top, bottom = client.bottom;
  auto strip = [&](int left, int right, COLORREF c) {
    if (right > left) dc.FillSolidRect(CRect(left, top, right, bottom), c);
  };
  switch (style) {
    case kFadeLeft:
    case kFadeRight: {
      // Strips of w/128 pixels (1 under 256), bright at the right edge for
      // style 1, at the left for 3; what is left over at the dark end is black.
      const int s = w < 256 ? 1 : w / 128;
      const int strips = w / s;
      for (int i = 0; i < strips; ++i) {
        const std::int64_t d = static_cast<std::int64_t>(i) * s;
        const COLORREF c = FadeColour(colour, d, w);
        if (style == kFadeRight)
          strip(client.left + static_cast<int>(d), client.left + static_cast<int>(d) + s, c);
        else
          strip(client.right - static_cast<int>(d) - s, client.right - static_cast<int>(d), c);
      }
      const int rest = w - strips * s;
      if (style == kFadeRight)
        strip(client.right - rest, client.right, RGB(0, 0, 0));
      else
        strip(client.left, client.left + rest, RGB(0, 0, 0));
      break;
    }
    case kFadeCentre: {
      // Example: width 1030 gives h 515 and 257 strips of 2 pixels per side, 514 pixels each,
      // which leaves 2 pixels of black in the middle.
      const int h = w / 2;
      const int s = std::max(1, h / 256);
      const int strips = h > 0 ? h / s : 0;
      for (int i = 0; i < strips; ++i) {
        const std::int64_t d = static_cast<std::int64_t>(i) * s;
        const COLORREF c = FadeColour(colour, d, h);
        strip(client.left + static_cast<int>(d), client.left + static_cast<int>(d) + s, c);
        strip(client.right - static_cast<int>(d) - s, client.right - static_cast<int>(d), c);
      }
      strip(client.left + strips * s, client.right - strips * s, RGB(0, 0, 0));
      break;
    }
    default: dc.FillSolidRect(client, colour); break;
  }
}

// Fills the background, then draws the text with a format taken from the static type: centred and
// right-aligned text wraps words, while simple and no-word-wrap text stays on one line. SaveDC and
// RestoreDC undo the font and colours that CtlColor selects.
void CTextStatic::Paint(CDC& dc) {
  CRect client;
  GetClientRect(&client);
  FillBackground(dc, client, m_crBackground, m_nBackgroundStyle);
  if (!IsTextStyle()) return;
  const int saved = dc.SaveDC();
  CtlColor(&dc);
  const std::uint32_t style = GetStyle();
  unsigned format = 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_SINGLELINE; break;
    default: format = DT_LEFT | DT_WORDBREAK; break;
  }
  // A centred image style means one line, centred vertically, with word wrapping dropped.
  if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // A word wider than the control ends in "..." instead of being cut mid-letter.
  if (style & SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  std::string text = GetWindowText();
  dc.DrawText(text, &client, format);
  (void)dc.RestoreDC(saved);
}

void CTextStatic::OnPaint() {
  // Non-text statics are painted by the base class, untouched.
  if (!IsTextStyle()) {
    CStatic::OnPaint();
    return;
  }
  CPaintDC dc(this);
  Paint(dc);
}

bool CTextStatic::OnEraseBkgnd(CDC*) {
  return true;  // the paint fills the background
}

// Sizes the control to its text, or back to m_rcInitial when fitting is off or the control is not
// text. m_fitting stops the WM_SIZE that SetWindowPos sends from fitting again. Centred text keeps
// its centre, right-aligned text its right edge and other text its left edge; SS_CENTERIMAGE keeps
// the vertical centre.
void CTextStatic::FitToText() {
  if (!IsWindow() || m_fitting) return;
  m_fitting = true;
  CRect target = m_rcInitial;
  if (m_bFitToText && IsTextStyle()) {
    CRect now;
    GetWindowRect(&now);
    CWnd* parent = GetParent();
    if (parent) parent->ScreenToClient(&now);
    CClientDC measure(this);
    measure.SelectObject(&m_font);
    CRect extent(0, 0, 0, 0);
    measure.DrawText(GetWindowText(), &extent, DT_CALCRECT | DT_NOPREFIX);
    CSize size = extent.Size();
    const std::uint32_t style = GetStyle();
    if (parent) {
      CRect limit;
      parent->GetClientRect(&limit);
      int room = limit.Width();
      // A left-aligned text grows to the right only as far as the parent's
      // edge, less a margin of about a line (a dialog's own margin): a long
      // text stays inside the window instead of running under its border.
      if ((style & SS_TYPEMASK) != SS_CENTER && (style & SS_TYPEMASK) != SS_RIGHT) {
        // Example: a control at left 11 in a parent 300 wide, with line height 13, gives margin
        // min(11, 13) = 11 and room 300 - 11 - 11 = 278.
        const int margin = std::min(std::max(0, now.left - limit.left), size.cy);
        room = std::max(1, limit.right - margin - now.left);
      }
      size.cx = std::min(size.cx, room);
      size.cy = std::min(size.cy, limit.Height());
    }
    int top = (style & SS_CENTERIMAGE) ? now.top + (now.Height() - size.cy) / 2 : now.top;
    int left = now.left;
    if ((style & SS_TYPEMASK) == SS_CENTER)
      left = now.left + (now.Width() - size.cx) / 2;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
      left = now.right - size.cx;
    target = CRect(CPoint(left, top), size);
  }
  // A null rectangle is never applied.
  if (!target.IsRectNull())
    SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
  m_fitting = false;
}

// A text change refreshes the tip and refits. A size change records the new rectangle as the one
// to restore, except during the nested WM_SIZE from FitToText's own SetWindowPos, while m_fitting
// is set. A font change rebuilds m_font once the control is initialised.
LRESULT CTextStatic::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_SETTEXT: {
      LRESULT r = CStatic::WindowProc(msg, w, l);
      UpdateToolTipText();
      if (m_bFitToText) FitToText();
      Redraw();
      return r;
    }
    case WM_SIZE: {
      LRESULT r = CStatic::WindowProc(msg, w, l);
      if (m_bFitToText) FitToText();
      if (!m_fitting && m_bInitialised) {
        CRect now;
        GetWindowRect(&now);
        if (CWnd* parent = GetParent()) parent->ScreenToClient(&now);
        m_rcInitial = now;
      }
      Redraw();
      return r;
    }
    case WM_SETFONT: {
      LRESULT r = CStatic::WindowProc(msg, w, l);
      if (m_bInitialised) RebuildFont();
      return r;
    }
    default: return CStatic::WindowProc(msg, w, l);
  }
}

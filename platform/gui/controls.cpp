/*
 * Maps window-style controls (static, button, edit, combo box, list box, progress bar, report
 * list, tab control) onto Qt widgets. Each class's CreatePeer reads the creation style and builds
 * the matching widget. The other methods reach that widget through As, which gives null when the
 * peer is of another kind, so a call on the wrong kind returns an error value or does nothing. Qt
 * signals become parent notifications through Notify (command codes) or NotifyHeader (WM_NOTIFY
 * with a header). Changes made under a Quiet reach the parent silently. WM_SETTEXT and WM_GETTEXT
 * carry a std::string pointer in lParam.
 */
#include "platform/gui/controls.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTreeWidget>

#include "platform/gui/focusmarks.h"
#include "platform/gui/qtstring.h"
#include "platform/text.h"

namespace {

// A change the program makes itself does not notify the parent.
struct Quiet {
  // The widget marked quiet and the flag it had before. The destructor puts that flag back, so a
  // Quiet nested on the same widget leaves the outer one in force until the outer one ends. A null
  // widget is left alone.
  QWidget* w;
  bool was;
  explicit Quiet(QWidget* widget)
      : w(widget), was(widget && widget->property("fw_quiet").toBool()) {
    if (w) w->setProperty("fw_quiet", true);
  }
  ~Quiet() {
    if (w) w->setProperty("fw_quiet", was);
  }
};

// Sends a command notification to the parent through the CWnd bound to the widget. A quiet widget,
// or one with no permanent CWnd, sends nothing.
void Notify(QWidget* w, UINT code) {
  if (!w || w->property("fw_quiet").toBool()) return;
  if (CWnd* wnd = CWnd::FromHandlePermanent(w)) wnd->NotifyParent(code);
}

// For controls that report through WM_NOTIFY. The header names the widget, the control ID and the
// code, and lives on this stack frame, so a receiver may read it only while the message is being
// handled. It needs a parent as well as a bound CWnd.
void NotifyHeader(QWidget* w, UINT code) {
  if (!w || w->property("fw_quiet").toBool()) return;
  CWnd* wnd = CWnd::FromHandlePermanent(w);
  if (!wnd || !wnd->GetParent()) return;
  NMHDR hdr{w, static_cast<UINT_PTR>(wnd->GetDlgCtrlID()), code};
  wnd->GetParent()->SendMessage(WM_NOTIFY, static_cast<WPARAM>(wnd->GetDlgCtrlID()),
                                reinterpret_cast<LPARAM>(&hdr));
}

// Yields the peer widget as T, or null when the window has no peer or its peer is another Qt type;
// the methods below test for that null before touching the widget.
template <typename T>
T* As(const CWnd* wnd) {
  return wnd ? qobject_cast<T*>(wnd->widget()) : nullptr;
}

}  // namespace

namespace fw {

// Drops each single '&' and turns "&&" into one '&': "&Save && Exit" becomes "Save & Exit". A lone
// '&' at the end is dropped as well.
std::string StripMnemonic(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// Class names are matched without regard to case. The built-in names are tried before
// MakeRegisteredWindow, so a registered class under one of them is never reached, and a name
// nobody knows still yields a plain CWnd.
std::unique_ptr<CWnd> MakeWindowOfClass(const std::string& name) {
  if (EqualsNoCase(name, "Static")) return std::make_unique<CStatic>();
  if (EqualsNoCase(name, "Button")) return std::make_unique<CButton>();
  if (EqualsNoCase(name, "Edit")) return std::make_unique<CEdit>();
  if (EqualsNoCase(name, "ComboBox")) return std::make_unique<CComboBox>();
  if (EqualsNoCase(name, "ListBox")) return std::make_unique<CListBox>();
  if (EqualsNoCase(name, "msctls_progress32")) return std::make_unique<CProgressCtrl>();
  if (EqualsNoCase(name, "SysListView32")) return std::make_unique<CListCtrl>();
  if (EqualsNoCase(name, "SysTabControl32")) return std::make_unique<CTabCtrl>();
  if (auto w = MakeRegisteredWindow(name)) return w;
  return std::make_unique<CWnd>();
}

}  // namespace fw

// ---- static -------------------------------------------------------------------

namespace {
// Frames, rectangles and icons of a static are painted here; text statics are labels.
class CStaticFrame : public QFrame {
 public:
  // QFrame draws the etched styles itself from the frame style set here; paintEvent draws the
  // rectangles, outlines and images from m_style.
  CStaticFrame(QWidget* parent, std::uint32_t style) : QFrame(parent), m_style(style) {
    switch (style & SS_TYPEMASK) {
      case SS_ETCHEDHORZ: setFrameStyle(QFrame::HLine | QFrame::Sunken); break;
      case SS_ETCHEDVERT: setFrameStyle(QFrame::VLine | QFrame::Sunken); break;
      case SS_ETCHEDFRAME: setFrameStyle(QFrame::Box | QFrame::Sunken); break;
      default: break;
    }
  }
  // Set by CStatic::SetIcon; while it is null, an icon or bitmap static paints nothing.
  HICON icon = nullptr;

 protected:
  // Each handled style returns once it has painted. Any other style ends this painter first and
  // hands the paint to QFrame, which opens its own painter on the same widget.
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    switch (m_style & SS_TYPEMASK) {
      case SS_BLACKRECT: p.fillRect(rect(), fw::ToQColor(GetSysColor(COLOR_WINDOWFRAME))); return;
      case SS_GRAYRECT: p.fillRect(rect(), fw::ToQColor(GetSysColor(COLOR_BTNSHADOW))); return;
      case SS_WHITERECT: p.fillRect(rect(), fw::ToQColor(GetSysColor(COLOR_WINDOW))); return;
      case SS_BLACKFRAME:
      case SS_GRAYFRAME:
      case SS_WHITEFRAME: {
        COLORREF c = (m_style & SS_TYPEMASK) == SS_BLACKFRAME  ? GetSysColor(COLOR_WINDOWFRAME)
                     : (m_style & SS_TYPEMASK) == SS_GRAYFRAME ? GetSysColor(COLOR_BTNSHADOW)
                                                               : GetSysColor(COLOR_WINDOW);
        p.setPen(fw::ToQColor(c));
        // An outline of rect() with a one-pixel pen would cover one pixel more than the widget in
        // each direction. For a 100 by 20 widget the shrunk rectangle's outline covers columns 0
        // to 99 and rows 0 to 19.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
      }
      case SS_ICON:
      case SS_BITMAP:
        if (icon) p.drawImage(QPoint(0, 0), icon->image);
        return;
      default: break;
    }
    p.end();
    QFrame::paintEvent(e);
  }

 private:
  std::uint32_t m_style;
};

// The styles shown as text. SS_OWNERDRAW is not among them; CreatePeer gives it a peer of its own.
bool IsTextStatic(std::uint32_t style) {
  switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return true;
    default: return false;
  }
}
}  // namespace

QWidget* CStatic::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  // Owner-drawn statics get a bare peer widget and other non-text statics a CStaticFrame. Text
  // statics get a QLabel in plain-text mode, so markup-like text shows exactly as typed.
  if (!IsTextStatic(cs.style) || (cs.style & SS_TYPEMASK) == SS_OWNERDRAW) {
    if ((cs.style & SS_TYPEMASK) == SS_OWNERDRAW) return new fw::CPeerWidget(parent);
    return new CStaticFrame(parent, cs.style);
  }
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Only label peers take the alignment, wrap and frame; a frame or owner-drawn static stays as it
// was created.
void CStatic::ApplyStyle() {
  auto* label = As<QLabel>(this);
  if (!label) return;
  std::uint32_t s = GetStyle();
  Qt::Alignment h = Qt::AlignLeft;
  if ((s & SS_TYPEMASK) == SS_CENTER) h = Qt::AlignHCenter;
  if ((s & SS_TYPEMASK) == SS_RIGHT) h = Qt::AlignRight;
  // SS_CENTERIMAGE centres the text vertically; otherwise it sits at the top.
  label->setAlignment(h | ((s & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop));
  label->setWordWrap((s & SS_TYPEMASK) != SS_LEFTNOWORDWRAP && (s & SS_TYPEMASK) != SS_SIMPLE);
  // A sunken look (SS_SUNKEN or WS_EX_STATICEDGE) wins over WS_BORDER, which wins over no frame.
  label->setFrameStyle((s & SS_SUNKEN) || (GetExStyle() & WS_EX_STATICEDGE)
                           ? (QFrame::Panel | QFrame::Sunken)
                       : (s & WS_BORDER) ? (QFrame::Box | QFrame::Plain)
                                         : QFrame::NoFrame);
  // The text shown follows SS_NOPREFIX, set before or after the text.
  const std::string text = GetWindowText();
  label->setText(fw::ToQ((s & SS_NOPREFIX) ? text : fw::StripMnemonic(text)));
}

LRESULT CStatic::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  // The base handling runs first. The label then shows the text with or without its '&' marks,
  // according to SS_NOPREFIX as it is now.
  if (msg == WM_SETTEXT && l) {
    LRESULT r = CWnd::DefWindowProc(msg, w, l);
    if (auto* label = As<QLabel>(this)) {
      const auto& text = *reinterpret_cast<const std::string*>(l);
      label->setText(fw::ToQ((GetStyle() & SS_NOPREFIX) ? text : fw::StripMnemonic(text)));
    }
    return r;
  }
  return CWnd::DefWindowProc(msg, w, l);
}

// Returns the icon set before. The icon is kept in m_icon whatever the peer, but only a
// CStaticFrame draws it, and that frame is repainted at once.
HICON CStatic::SetIcon(HICON icon) {
  HICON old = m_icon;
  m_icon = icon;
  if (auto* frame = dynamic_cast<CStaticFrame*>(widget())) {
    frame->icon = icon;
    frame->update();
  }
  return old;
}

// ---- button ----------------------------------------------------------------------

QWidget* CButton::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  // The kind comes from BS_TYPEMASK: check boxes (tristate for BS_3STATE and BS_AUTO3STATE), radio
  // buttons, group boxes, owner-drawn peers and, for any other type, push buttons.
  QAbstractButton* b = nullptr;
  switch (cs.style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* c = new QCheckBox(parent);
      c->setTristate((cs.style & BS_TYPEMASK) == BS_3STATE ||
                     (cs.style & BS_TYPEMASK) == BS_AUTO3STATE);
      b = c;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* r = new QRadioButton(parent);
      r->setAutoExclusive(false);  // groups are the dialog's business (WS_GROUP)
      b = r;
      break;
    }
    // Group boxes and owner-drawn buttons return here, without the focus policy and click handler
    // set below.
    case BS_GROUPBOX: return new QGroupBox(parent);
    case BS_OWNERDRAW: return new fw::CPeerWidget(parent);
    default: {
      auto* p = new QPushButton(parent);
      // With autoDefault off, taking the focus does not make a push button the default one; only
      // BS_DEFPUSHBUTTON is the default.
      p->setAutoDefault(false);
      p->setDefault((cs.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      b = p;
      break;
    }
  }
  // Only WS_TABSTOP buttons take the focus from the keyboard; the others take it by a click.
  b->setFocusPolicy((cs.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // The non-automatic types, whose check the program sets itself.
  const bool manual = (cs.style & BS_TYPEMASK) == BS_CHECKBOX ||
                      (cs.style & BS_TYPEMASK) == BS_RADIOBUTTON ||
                      (cs.style & BS_TYPEMASK) == BS_3STATE;
  // Qt has already flipped a checkable button by the time clicked is emitted. The handler undoes
  // that flip for the manual types and, for automatic radio buttons, settles the group before the
  // parent hears BN_CLICKED.
  QObject::connect(b, &QAbstractButton::clicked, b, [b, manual] {
    // A plain check box or radio button does not change itself; the program does.
    if (manual && b->isCheckable()) {
      Quiet q(b);
      b->setChecked(!b->isChecked());
    }
    if (auto* radio = qobject_cast<QRadioButton*>(b); radio && !manual) {
      // An automatic radio button clears the others of its group.
      if (CWnd* self = CWnd::FromHandlePermanent(b); self && self->GetParent()) {
        CWnd* parent = self->GetParent();
        // Walks the dialog group from this button until it comes round to it again, unchecking
        // each radio button it meets; controls of other kinds in the group are skipped.
        for (CWnd* o = parent->GetNextDlgGroupItem(self); o && o != self;
             o = parent->GetNextDlgGroupItem(o)) {
          if (qobject_cast<QRadioButton*>(o->widget())) o->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        }
      }
      // With autoExclusive off, a click on a checked radio button has just cleared it, so it is
      // checked again. Quiet keeps this from notifying; the one BN_CLICKED below does that.
      Quiet q(b);
      radio->setChecked(true);
    }
    // Sent for every button kind that reaches here, push buttons included, unless the button is
    // quiet.
    Notify(b, BN_CLICKED);
  });
  return b;
}

// b is null for group boxes and owner-drawn peers, and group is set only for group boxes, so each
// message acts only on the peer it fits.
LRESULT CButton::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  auto* b = As<QAbstractButton>(this);
  auto* group = As<QGroupBox>(this);
  switch (msg) {
    case WM_SETTEXT:
      if (l) {
        // Buttons keep '&' for Qt's own mnemonic. A group box title drops single '&' and keeps
        // "&&" as one, by way of the \x01 placeholder: "A&&B &C" becomes "A\x01B &C", then "A\x01B
        // C", then "A&B C".
        QString t = fw::ToQ(*reinterpret_cast<const std::string*>(l));
        if (b) b->setText(t);
        if (group)
          group->setTitle(t.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
                              .remove('&')
                              .replace('\x01', '&'));
      }
      // The base handling runs as well, so the window's own text follows.
      return CWnd::DefWindowProc(msg, w, l);
    case BM_GETCHECK: {
      auto* c = qobject_cast<QCheckBox*>(b);
      // Only check boxes report the partly checked state; a button that cannot be checked, such as
      // a push button, reads as unchecked.
      if (c && c->checkState() == Qt::PartiallyChecked) return BST_INDETERMINATE;
      return b && b->isCheckable() && b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    }
    case BM_SETCHECK:
      if (b && b->isCheckable()) {
        Quiet q(b);
        // BST_INDETERMINATE takes effect only on a tristate check box; there and elsewhere any
        // value other than BST_CHECKED unchecks. Quiet keeps the change from notifying.
        if (auto* c = qobject_cast<QCheckBox*>(b); c && w == BST_INDETERMINATE && c->isTristate())
          c->setCheckState(Qt::PartiallyChecked);
        else
          b->setChecked(w == BST_CHECKED);
      }
      return 0;
    case BM_GETSTATE: {
      // Calls this class's handler directly for the check part, then adds the pressed and focus
      // bits.
      LRESULT s = DefWindowProc(BM_GETCHECK, 0, 0);
      if (b && b->isDown()) s |= BST_PUSHED;
      if (b && b->hasFocus()) s |= BST_FOCUS;
      return s;
    }
    case BM_SETSTATE:
      // Only the pressed look changes; no click or notification follows.
      if (b) b->setDown(w != 0);
      return 0;
    case BM_CLICK:
      // A real Qt click: the handler set in CreatePeer runs and BN_CLICKED goes to the parent.
      if (b) b->click();
      return 0;
    case WM_GETDLGCODE:
      if (qobject_cast<QRadioButton*>(b)) return DLGC_RADIOBUTTON | DLGC_BUTTON;
      if (auto* p = qobject_cast<QPushButton*>(b))
        return p->isDefault() ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    default: return CWnd::DefWindowProc(msg, w, l);
  }
}

int CButton::GetCheck() const {
  // SendMessage is not const, hence the cast.
  return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}
void CButton::SetCheck(int check) {
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}
UINT CButton::GetState() const {
  return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE));
}
void CButton::SetState(bool pushed) {
  SendMessage(BM_SETSTATE, pushed ? 1 : 0);
}

// ---- edit ------------------------------------------------------------------------------

QWidget* CEdit::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  // Multi-line edits become a QPlainTextEdit in which Tab moves the focus. WS_HSCROLL or
  // ES_AUTOHSCROLL turns wrapping off; otherwise lines wrap at the widget's width.
  if (cs.style & ES_MULTILINE) {
    auto* e = new QPlainTextEdit(parent);
    e->setTabChangesFocus(true);
    e->setLineWrapMode((cs.style & (WS_HSCROLL | ES_AUTOHSCROLL)) ? QPlainTextEdit::NoWrap
                                                                  : QPlainTextEdit::WidgetWidth);
    // Each text change sends EN_UPDATE and then EN_CHANGE, unless the peer is quiet, as it is
    // during WM_SETTEXT.
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [e] {
      Notify(e, EN_UPDATE);
      Notify(e, EN_CHANGE);
    });
    return e;
  }
  auto* e = new QLineEdit(parent);
  QObject::connect(e, &QLineEdit::textChanged, e, [e] {
    Notify(e, EN_UPDATE);
    Notify(e, EN_CHANGE);
  });
  return e;
}

// Reapplies the style bits to the peer; a multi-line edit takes only ES_READONLY.
void CEdit::ApplyStyle() {
  std::uint32_t s = GetStyle();
  if (auto* e = As<QLineEdit>(this)) {
    e->setReadOnly(s & ES_READONLY);
    e->setEchoMode((s & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    // The low two style bits hold the alignment: ES_CENTER or ES_RIGHT, and left for anything
    // else.
    Qt::Alignment a = (s & 3) == ES_CENTER  ? Qt::AlignHCenter
                      : (s & 3) == ES_RIGHT ? Qt::AlignRight
                                            : Qt::AlignLeft;
    e->setAlignment(a | Qt::AlignVCenter);
    e->setFrame((s & WS_BORDER) || (GetExStyle() & WS_EX_CLIENTEDGE));
    // A digits-only validator is added once, when ES_NUMBER is set and the edit has no validator
    // yet. An empty text still passes it.
    if ((s & ES_NUMBER) && !e->validator())
      e->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
  } else if (auto* m = As<QPlainTextEdit>(this)) {
    m->setReadOnly(s & ES_READONLY);
  }
}

LRESULT CEdit::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  switch (msg) {
    case WM_SETTEXT:
      if (l) {
        // The text is set under Quiet, so no EN_CHANGE follows. It lives in the peer alone: the
        // message returns without the base handling.
        Quiet q(widget());
        QString t = fw::ToQ(*reinterpret_cast<const std::string*>(l));
        if (auto* e = As<QLineEdit>(this)) e->setText(t);
        // "\r\n" becomes "\n" in the multi-line peer and comes back as "\r\n": "a\r\nb" is held as
        // "a\nb" and read back as "a\r\nb".
        if (auto* m = As<QPlainTextEdit>(this))
          m->setPlainText(t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      }
      return 1;
    case WM_GETTEXT:
      if (l) {
        std::string& out = *reinterpret_cast<std::string*>(l);
        if (auto* e = As<QLineEdit>(this)) out = fw::FromQ(e->text());
        // Multi-line text comes back with the platform's line ends.
        if (auto* m = As<QPlainTextEdit>(this))
          out = fw::FromQ(m->toPlainText().replace('\n', QStringLiteral("\r\n")));
      }
      return 1;
    // Edits take characters and arrow keys from the dialog's keyboard handling.
    case WM_GETDLGCODE: return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
    default: return CWnd::DefWindowProc(msg, w, l);
  }
}

// The third argument is not used. A negative start clears the selection. A negative end, or one
// past the text, means the end of the text, and start is cut to the length: in "hello", SetSel(2,
// -1) selects "llo".
void CEdit::SetSel(int start, int end, bool) {
  if (auto* e = As<QLineEdit>(this)) {
    int len = static_cast<int>(e->text().size());
    if (start < 0) {  // -1: no selection
      e->deselect();
      return;
    }
    if (end < 0 || end > len) end = len;
    start = std::min(start, len);
    // setSelection takes a start and a length, not an end.
    e->setSelection(start, end - start);
  } else if (auto* m = As<QPlainTextEdit>(this)) {
    QTextCursor c = m->textCursor();
    int len = static_cast<int>(m->toPlainText().size());
    if (start < 0) {
      c.clearSelection();
    } else {
      if (end < 0 || end > len) end = len;
      c.setPosition(std::min(start, len));
      // The anchor stays at start and the cursor moves to end, so everything between them is
      // selected.
      c.setPosition(end, QTextCursor::KeepAnchor);
    }
    m->setTextCursor(c);
  }
}

void CEdit::GetSel(int& start, int& end) const {
  // Both come back 0 when the peer is neither kind of edit.
  start = end = 0;
  if (auto* e = As<QLineEdit>(this)) {
    if (e->hasSelectedText()) {
      start = e->selectionStart();
      end = start + static_cast<int>(e->selectedText().size());
    } else {
      // With no selection, start and end both report the cursor position.
      start = end = e->cursorPosition();
    }
  } else if (auto* m = As<QPlainTextEdit>(this)) {
    start = m->textCursor().selectionStart();
    end = m->textCursor().selectionEnd();
  }
}

// Inserts at the cursor in place of any selection. No Quiet is set, so EN_CHANGE reaches the
// parent. The second argument is not used.
void CEdit::ReplaceSel(const std::string& text, bool) {
  if (auto* e = As<QLineEdit>(this)) e->insert(fw::ToQ(text));
  if (auto* m = As<QPlainTextEdit>(this)) m->insertPlainText(fw::ToQ(text));
}

void CEdit::SetLimitText(int max) {
  // Only single-line edits take a limit; 0 or less gives 32767 characters.
  if (auto* e = As<QLineEdit>(this)) e->setMaxLength(max <= 0 ? 32767 : max);
}

bool CEdit::SetReadOnly(bool readOnly) {
  const std::uint32_t bit = ES_READONLY;
  // Sets ES_READONLY when readOnly is true and clears it otherwise; returns true in every case.
  ModifyStyle(readOnly ? 0u : bit, readOnly ? bit : 0u);
  return true;
}

int CEdit::GetLineCount() const {
  // Counts text blocks, the lines between newlines rather than wrapped rows, and never fewer than
  // 1. A single-line edit has one line.
  if (auto* m = As<QPlainTextEdit>(this)) return std::max(1, m->document()->blockCount());
  return 1;
}

// ---- combo box ---------------------------------------------------------------------------

QWidget* CComboBox::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  auto* c = new QComboBox(parent);
  // Only CBS_DROPDOWNLIST, in the low two style bits, gives a box that cannot be typed in.
  // NoInsert keeps Enter from adding the typed text as an item.
  c->setEditable((cs.style & 3) != CBS_DROPDOWNLIST);
  c->setInsertPolicy(QComboBox::NoInsert);
  // The template height sets how many rows the list shows, at 16 pixels a row and at least 5: a
  // height of 160 shows 10, a height of 50 shows 5.
  c->setMaxVisibleItems(std::max(5, cs.cy / 16));
  // activated comes only from the user's choice, so selection changes made by the program never
  // send these. CBN_SELENDOK goes before CBN_SELCHANGE.
  QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [c](int) {
    Notify(c, CBN_SELENDOK);
    Notify(c, CBN_SELCHANGE);
  });
  QObject::connect(c, &QComboBox::editTextChanged, c, [c](const QString&) {
    // isModified holds only after typing, so edit text set by the program sends no CBN_EDITCHANGE.
    if (c->isEditable() && c->lineEdit() && c->lineEdit()->isModified()) Notify(c, CBN_EDITCHANGE);
  });
  return c;
}

void CComboBox::PreSubclassWindow() {
  // A template's height includes the dropped list (its visible items); the
  // closed box keeps its natural height.
  if (QWidget* c = widget(); c && c->height() > c->sizeHint().height())
    c->resize(c->width(), c->sizeHint().height());
}

LRESULT CComboBox::DefWindowProc(UINT msg, WPARAM w, LPARAM l) {
  auto* c = As<QComboBox>(this);
  // On a list-only box, the text selects the first item that matches it without regard to case;
  // when none matches, nothing is selected.
  if (c && msg == WM_SETTEXT && l) {
    Quiet q(c);
    QString t = fw::ToQ(*reinterpret_cast<const std::string*>(l));
    if (c->isEditable()) {
      c->setEditText(t);
    } else {
      int i = c->findText(t, Qt::MatchFixedString);
      c->setCurrentIndex(i);
    }
    return 1;
  }
  if (c && msg == WM_GETTEXT && l) {
    *reinterpret_cast<std::string*>(l) =
        fw::FromQ(c->isEditable() ? c->currentText() : c->currentText());
    return 1;
  }
  return CWnd::DefWindowProc(msg, w, l);
}

int CComboBox::AddString(const std::string& text) {
  auto* c = As<QComboBox>(this);
  if (!c) return CB_ERR;
  Quiet q(c);
  int index = c->count();
  // CBS_SORT puts the item after every item that compares less or equal without regard to case.
  // With "apple" and "Cherry", "banana" goes to index 1, and so does "APPLE", after the "apple" it
  // equals.
  if (GetStyle() & CBS_SORT) {
    index = 0;
    QString t = fw::ToQ(text);
    while (index < c->count() && QString::compare(c->itemText(index), t, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  int current = c->currentIndex();
  c->insertItem(index, fw::ToQ(text));
  // When nothing was selected before, the current index is set back to -1, so adding an item never
  // leaves one selected.
  if (current < 0) c->setCurrentIndex(-1);  // adding selects nothing
  return index;
}

int CComboBox::InsertString(int index, const std::string& text) {
  auto* c = As<QComboBox>(this);
  // An index past the end fails; a negative one appends.
  if (!c || index > c->count()) return CB_ERR;
  Quiet q(c);
  if (index < 0) index = c->count();
  int current = c->currentIndex();
  c->insertItem(index, fw::ToQ(text));
  if (current < 0) c->setCurrentIndex(-1);
  return index;
}

int CComboBox::DeleteString(int index) {
  auto* c = As<QComboBox>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  Quiet q(c);
  c->removeItem(index);
  // Returns how many items are left.
  return c->count();
}

void CComboBox::ResetContent() {
  if (auto* c = As<QComboBox>(this)) {
    Quiet q(c);
    c->clear();
    // An editable box also loses its typed text.
    if (c->isEditable()) c->setEditText(QString());
  }
}

int CComboBox::GetCount() const {
  auto* c = As<QComboBox>(this);
  return c ? c->count() : CB_ERR;
}

int CComboBox::GetCurSel() const {
  auto* c = As<QComboBox>(this);
  return c && c->currentIndex() >= 0 ? c->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  auto* c = As<QComboBox>(this);
  if (!c) return CB_ERR;
  Quiet q(c);
  // An index out of range, -1 among them, clears both the selection and the edit text and returns
  // CB_ERR.
  if (index < 0 || index >= c->count()) {
    c->setCurrentIndex(-1);
    if (c->isEditable()) c->setEditText(QString());
    return CB_ERR;
  }
  c->setCurrentIndex(index);
  return index;
}

std::string CComboBox::GetLBText(int index) const {
  auto* c = As<QComboBox>(this);
  // Empty for an index out of range.
  return c && index >= 0 && index < c->count() ? fw::FromQ(c->itemText(index)) : std::string();
}

int CComboBox::FindStringExact(int startAfter, const std::string& text) const {
  auto* c = As<QComboBox>(this);
  if (!c) return CB_ERR;
  int n = c->count();
  // Searches the whole list once, starting after startAfter and wrapping round; a startAfter below
  // -1 counts as -1. With four items and startAfter 2 the order is 3, 0, 1, 2; with -1 it is 0 to
  // 3. An empty box returns CB_ERR without searching.
  for (int k = 1; k <= n; ++k) {
    int i = (std::max(startAfter, -1) + k) % n;
    if (fw::EqualsNoCase(fw::FromQ(c->itemText(i)), text)) return i;
  }
  return CB_ERR;
}

int CComboBox::FindString(int startAfter, const std::string& prefix) const {
  auto* c = As<QComboBox>(this);
  if (!c) return CB_ERR;
  int n = c->count();
  QString p = fw::ToQ(prefix);
  for (int k = 1; k <= n; ++k) {
    int i = (std::max(startAfter, -1) + k) % n;
    // The prefix is matched without regard to case; an empty prefix matches the first item tried.
    if (c->itemText(i).startsWith(p, Qt::CaseInsensitive)) return i;
  }
  return CB_ERR;
}

int CComboBox::SelectString(int startAfter, const std::string& prefix) {
  int i = FindString(startAfter, prefix);
  // SetCurSel selects under Quiet, so no notification follows.
  if (i != CB_ERR) SetCurSel(i);
  return i;
}

int CComboBox::SetItemData(int index, std::uintptr_t data) {
  auto* c = As<QComboBox>(this);
  if (!c || index < 0 || index >= c->count()) return CB_ERR;
  // Kept in the item's user role as a quintptr; an index out of range stores nothing.
  c->setItemData(index, QVariant::fromValue<quintptr>(data));
  return 0;
}

std::uintptr_t CComboBox::GetItemData(int index) const {
  auto* c = As<QComboBox>(this);
  // A bad index returns CB_ERR converted to uintptr_t.
  if (!c || index < 0 || index >= c->count()) return static_cast<std::uintptr_t>(CB_ERR);
  return c->itemData(index).value<quintptr>();
}

void CComboBox::ShowDropDown(bool show) {
  if (auto* c = As<QComboBox>(this)) {
    if (show)
      c->showPopup();
    else
      c->hidePopup();
  }
}

bool CComboBox::GetDroppedState() const {
  auto* c = As<QComboBox>(this);
  // True while the pop-up list's view is shown.
  return c && c->view() && c->view()->isVisible();
}

// ---- list box ------------------------------------------------------------------------------

QWidget* CListBox::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  auto* l = new QListWidget(parent);
  // Extended selection wins over multiple, which wins over none; with none of these bits, one row
  // at a time.
  l->setSelectionMode((cs.style & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                      : (cs.style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                      : (cs.style & LBS_NOSEL)       ? QAbstractItemView::NoSelection
                                                     : QAbstractItemView::SingleSelection);
  l->setFrameShape((cs.style & WS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  // LBS_NOTIFY is read once, here; a later change of the style does not turn notifications on or
  // off.
  const bool notify = cs.style & LBS_NOTIFY;
  // Fires for the program's own changes too, unless the list is quiet.
  QObject::connect(l, &QListWidget::itemSelectionChanged, l, [l, notify] {
    if (notify) Notify(l, LBN_SELCHANGE);
  });
  QObject::connect(l, &QListWidget::itemDoubleClicked, l, [l, notify](QListWidgetItem*) {
    if (notify) Notify(l, LBN_DBLCLK);
  });
  return l;
}

int CListBox::AddString(const std::string& text) {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  Quiet q(l);
  int index = l->count();
  // Sorted as in the combo box: the new item goes after every item equal to it without regard to
  // case.
  if (GetStyle() & LBS_SORT) {
    index = 0;
    QString t = fw::ToQ(text);
    while (index < l->count() &&
           QString::compare(l->item(index)->text(), t, Qt::CaseInsensitive) <= 0)
      ++index;
  }
  l->insertItem(index, fw::ToQ(text));
  return index;
}

int CListBox::InsertString(int index, const std::string& text) {
  auto* l = As<QListWidget>(this);
  if (!l || index > l->count()) return LB_ERR;
  Quiet q(l);
  if (index < 0) index = l->count();
  l->insertItem(index, fw::ToQ(text));
  return index;
}

int CListBox::DeleteString(int index) {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  Quiet q(l);
  // takeItem hands the item over, so it is deleted here. Returns the count left.
  delete l->takeItem(index);
  return l->count();
}

void CListBox::ResetContent() {
  if (auto* l = As<QListWidget>(this)) {
    Quiet q(l);
    l->clear();
  }
}

int CListBox::GetCount() const {
  auto* l = As<QListWidget>(this);
  return l ? l->count() : LB_ERR;
}

int CListBox::GetCurSel() const {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  auto sel = l->selectedItems();
  // LB_ERR when no row is selected; otherwise the row of the first item Qt lists as selected.
  return sel.isEmpty() ? LB_ERR : l->row(sel.front());
}

int CListBox::SetCurSel(int index) {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  Quiet q(l);
  if (index < 0 || index >= l->count()) {
    l->clearSelection();
    // -1 clears the selection and returns 0; any other index out of range clears it and returns
    // LB_ERR.
    return index == -1 ? 0 : LB_ERR;
  }
  l->setCurrentRow(index);
  return index;
}

std::string CListBox::GetText(int index) const {
  auto* l = As<QListWidget>(this);
  return l && index >= 0 && index < l->count() ? fw::FromQ(l->item(index)->text()) : std::string();
}

int CListBox::FindStringExact(int startAfter, const std::string& text) const {
  auto* l = As<QListWidget>(this);
  if (!l) return LB_ERR;
  int n = l->count();
  for (int k = 1; k <= n; ++k) {
    int i = (std::max(startAfter, -1) + k) % n;
    if (fw::EqualsNoCase(fw::FromQ(l->item(i)->text()), text)) return i;
  }
  return LB_ERR;
}

int CListBox::SetItemData(int index, std::uintptr_t data) {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  // Stored in Qt::UserRole as a quintptr; a bad index returns LB_ERR and stores nothing.
  l->item(index)->setData(Qt::UserRole, QVariant::fromValue<quintptr>(data));
  return 0;
}

std::uintptr_t CListBox::GetItemData(int index) const {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return static_cast<std::uintptr_t>(LB_ERR);
  return l->item(index)->data(Qt::UserRole).value<quintptr>();
}

int CListBox::GetTopIndex() const {
  auto* l = As<QListWidget>(this);
  if (!l) return 0;
  // Reads the item at a point 2 pixels in from the view's top-left corner, the first row on show;
  // an empty view gives 0.
  QListWidgetItem* item = l->itemAt(2, 2);
  return item ? l->row(item) : 0;
}

int CListBox::SetTopIndex(int index) {
  auto* l = As<QListWidget>(this);
  if (!l || index < 0 || index >= l->count()) return LB_ERR;
  // Scrolls so the row sits at the top as far as the list allows.
  l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
  return 0;
}

// ---- progress bar -------------------------------------------------------------------------

QWidget* CProgressCtrl::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  auto* p = new QProgressBar(parent);
  // No text on the bar, and a range of 0 to 100 until SetRange32 changes it.
  p->setTextVisible(false);
  p->setRange(0, 100);
  p->setValue(0);
  p->setOrientation((cs.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  return p;
}

void CProgressCtrl::SetRange32(int lower, int upper) {
  if (auto* p = As<QProgressBar>(this)) {
    // A reversed or empty range shows an empty bar rather than Qt's busy one.
    if (upper <= lower) upper = lower + 1;
    // The position is clamped into the new range before it is set: a bar at 80 given a range of 0
    // to 50 shows 50.
    int pos = std::clamp(p->value(), lower, upper);
    p->setRange(lower, upper);
    p->setValue(pos);
  }
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  auto* p = As<QProgressBar>(this);
  lower = p ? p->minimum() : 0;
  upper = p ? p->maximum() : 0;
}

int CProgressCtrl::SetPos(int pos) {
  auto* p = As<QProgressBar>(this);
  if (!p) return 0;
  int old = p->value();
  // Clamps the position into the range and returns the one before.
  p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
  return old;
}

int CProgressCtrl::GetPos() const {
  auto* p = As<QProgressBar>(this);
  return p ? p->value() : 0;
}

int CProgressCtrl::OffsetPos(int delta) {
  return SetPos(GetPos() + delta);
}

int CProgressCtrl::SetStep(int step) {
  // Returns the step before; only StepIt reads m_step.
  return std::exchange(m_step, step);
}

int CProgressCtrl::StepIt() {
  auto* p = As<QProgressBar>(this);
  if (!p) return 0;
  int old = p->value();
  int next = old + m_step;
  // Past the end the bar starts again from the bottom, as the control does.
  if (next > p->maximum()) next = p->minimum() + (next - p->maximum());
  if (next < p->minimum()) next = p->maximum() - (p->minimum() - next);
  p->setValue(std::clamp(next, p->minimum(), p->maximum()));
  return old;
}

// ---- report list -----------------------------------------------------------------------------

namespace {

// A report list that shows it has the keys while no row is current (none
// there yet when it took the focus): the current row's frame marks it otherwise.
class CReportList : public QTreeWidget {
 public:
  using QTreeWidget::QTreeWidget;

 protected:
  // Paints the list first, then the focus mark, inset one pixel within the viewport.
  void paintEvent(QPaintEvent* e) override {
    QTreeWidget::paintEvent(e);
    if (!hasFocus() || currentIndex().isValid()) return;
    QPainter p(viewport());
    fw::DrawFocusMark(p, viewport()->rect().adjusted(1, 1, -1, -1), palette());
  }
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override {
    QTreeWidget::currentChanged(current, previous);
    if (!previous.isValid()) viewport()->update();  // the frame round the list goes
  }
  // Repaints so that the mark comes and goes with the focus.
  void focusInEvent(QFocusEvent* e) override {
    QTreeWidget::focusInEvent(e);
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* e) override {
    QTreeWidget::focusOutEvent(e);
    viewport()->update();
  }
};

}  // namespace

QWidget* CListCtrl::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  auto* t = new CReportList(parent);
  // A flat list: no root decoration, rows of equal height, and no columns until InsertColumn adds
  // them.
  t->setRootIsDecorated(false);
  t->setUniformRowHeights(true);
  t->setColumnCount(0);
  t->setHeaderHidden(cs.style & LVS_NOCOLUMNHEADER);
  // LVS_SINGLESEL allows one row at a time; otherwise extended selection with Shift and Ctrl
  // applies.
  t->setSelectionMode((cs.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  t->setAllColumnsShowFocus(true);
  t->header()->setStretchLastSection(false);  // column widths are the program's
  // These reach the parent as WM_NOTIFY through NotifyHeader, whose header carries no row.
  // Selection changes made under Quiet send none.
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, t,
                   [t] { NotifyHeader(t, LVN_ITEMCHANGED); });
  QObject::connect(t, &QTreeWidget::itemClicked, t, [t] { NotifyHeader(t, NM_CLICK); });
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [t] { NotifyHeader(t, NM_DBLCLK); });
  return t;
}

// Only the query about Enter is widened; the bits the base handling gives are kept.
LRESULT CListCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Enter belongs to the list, as to a grid: it never presses the default
  // button of the dialog around it, which would close the dialog.
  if (msg == WM_GETDLGCODE && wParam == VK_RETURN)
    return CWnd::WindowProc(msg, wParam, lParam) | DLGC_WANTALLKEYS;
  return CWnd::WindowProc(msg, wParam, lParam);
}

// The last argument is not used. A column index past the end appends, and a negative one fails
// with -1.
int CListCtrl::InsertColumn(int col, const std::string& heading, int format, int width, int) {
  auto* t = As<QTreeWidget>(this);
  if (!t || col < 0) return -1;
  int n = t->columnCount();
  col = std::min(col, n);
  QTreeWidgetItem* header = t->headerItem();
  // Titles and alignments are read out, the new ones spliced in at col, and all are written back
  // once the count has grown. With "Name" and "Size", inserting "Type" at 1 gives "Name", "Type",
  // "Size".
  std::vector<QString> titles;
  std::vector<int> aligns;
  for (int i = 0; i < n; ++i) {
    titles.push_back(header->text(i));
    aligns.push_back(header->textAlignment(i));
  }
  titles.insert(titles.begin() + col, fw::ToQ(heading));
  Qt::Alignment a = format == LVCFMT_RIGHT    ? Qt::AlignRight
                    : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
  aligns.insert(aligns.begin() + col, static_cast<int>(a | Qt::AlignVCenter));
  t->setColumnCount(n + 1);
  // Existing rows move their texts right of the new column.
  for (int r = 0; r < t->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = t->topLevelItem(r);
    // Only cell texts move; item data kept on column 0 stays on column 0.
    for (int i = n; i > col; --i) item->setText(i, item->text(i - 1));
    item->setText(col, QString());
  }
  for (int i = 0; i <= n; ++i) {
    header->setText(i, titles[static_cast<std::size_t>(i)]);
    header->setTextAlignment(i, Qt::Alignment(aligns[static_cast<std::size_t>(i)]));
  }
  // A negative width leaves Qt's default width.
  if (width >= 0) t->setColumnWidth(col, width);
  return col;
}

bool CListCtrl::DeleteColumn(int col) {
  auto* t = As<QTreeWidget>(this);
  if (!t || col < 0 || col >= t->columnCount()) return false;
  int n = t->columnCount();
  QTreeWidgetItem* header = t->headerItem();
  // The texts right of the column move one place left before the count drops, and dropping the
  // count removes the last column.
  for (int i = col; i + 1 < n; ++i) header->setText(i, header->text(i + 1));
  for (int r = 0; r < t->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = t->topLevelItem(r);
    for (int i = col; i + 1 < n; ++i) item->setText(i, item->text(i + 1));
  }
  t->setColumnCount(n - 1);
  return true;
}

bool CListCtrl::SetColumnWidth(int col, int width) {
  auto* t = As<QTreeWidget>(this);
  if (!t || col < 0 || col >= t->columnCount()) return false;
  // The auto-size codes are checked before a negative width is raised to 0. LVSCW_AUTOSIZE fits
  // the cells; LVSCW_AUTOSIZE_USEHEADER also widens the column to the header title when the title
  // is wider.
  if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
    t->resizeColumnToContents(col);
    if (width == LVSCW_AUTOSIZE_USEHEADER) {
      int header = t->header()->sectionSizeHint(col);
      t->setColumnWidth(col, std::max(t->columnWidth(col), header));
    }
    return true;
  }
  t->setColumnWidth(col, std::max(width, 0));
  return true;
}

int CListCtrl::GetColumnWidth(int col) const {
  auto* t = As<QTreeWidget>(this);
  return t && col >= 0 && col < t->columnCount() ? t->columnWidth(col) : 0;
}

int CListCtrl::InsertItem(int index, const std::string& text) {
  auto* t = As<QTreeWidget>(this);
  if (!t) return -1;
  Quiet q(t);
  // An index below 0 inserts at the top and one past the end appends; the text goes to column 0.
  index = std::clamp(index, 0, t->topLevelItemCount());
  auto* item = new QTreeWidgetItem();
  item->setText(0, fw::ToQ(text));
  t->insertTopLevelItem(index, item);
  return index;
}

bool CListCtrl::SetItemText(int row, int sub, const std::string& text) {
  auto* t = As<QTreeWidget>(this);
  // Column 0 is accepted even before any column exists.
  if (!t || row < 0 || row >= t->topLevelItemCount() || sub < 0 ||
      sub >= std::max(1, t->columnCount()))
    return false;
  t->topLevelItem(row)->setText(sub, fw::ToQ(text));
  return true;
}

std::string CListCtrl::GetItemText(int row, int sub) const {
  auto* t = As<QTreeWidget>(this);
  // A sub-item past the last column reads as empty.
  if (!t || row < 0 || row >= t->topLevelItemCount() || sub < 0) return {};
  return fw::FromQ(t->topLevelItem(row)->text(sub));
}

bool CListCtrl::DeleteItem(int row) {
  auto* t = As<QTreeWidget>(this);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return false;
  Quiet q(t);
  delete t->takeTopLevelItem(row);
  return true;
}

bool CListCtrl::DeleteAllItems() {
  auto* t = As<QTreeWidget>(this);
  if (!t) return false;
  Quiet q(t);
  t->clear();
  return true;
}

int CListCtrl::GetItemCount() const {
  auto* t = As<QTreeWidget>(this);
  return t ? t->topLevelItemCount() : 0;
}

int CListCtrl::GetSelectedCount() const {
  auto* t = As<QTreeWidget>(this);
  return t ? static_cast<int>(t->selectedItems().size()) : 0;
}

int CListCtrl::GetNextItem(int start, unsigned flags) const {
  auto* t = As<QTreeWidget>(this);
  if (!t) return -1;
  // Searches the rows after start, so -1 starts at the top. When both LVNI_SELECTED and
  // LVNI_FOCUSED are given, both must hold; with neither, the next row is returned.
  for (int r = start + 1; r < t->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = t->topLevelItem(r);
    if ((flags & LVNI_SELECTED) && !item->isSelected()) continue;
    if ((flags & LVNI_FOCUSED) && t->currentItem() != item) continue;
    return r;
  }
  return -1;
}

bool CListCtrl::SetItemState(int row, unsigned state, unsigned mask) {
  auto* t = As<QTreeWidget>(this);
  // Row -1 applies the state to every row.
  if (!t || row < -1 || row >= t->topLevelItemCount()) return false;
  Quiet q(t);
  int first = row < 0 ? 0 : row, last = row < 0 ? t->topLevelItemCount() - 1 : row;
  for (int r = first; r <= last; ++r) {
    QTreeWidgetItem* item = t->topLevelItem(r);
    if (mask & LVIS_SELECTED) item->setSelected(state & LVIS_SELECTED);
    // The focus can be given here but not taken away; NoUpdate makes the row current without
    // changing the selection. Quiet keeps LVN_ITEMCHANGED from being sent.
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
      t->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
  }
  return true;
}

unsigned CListCtrl::GetItemState(int row, unsigned mask) const {
  auto* t = As<QTreeWidget>(this);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return 0;
  QTreeWidgetItem* item = t->topLevelItem(row);
  unsigned s = 0;
  if (item->isSelected()) s |= LVIS_SELECTED;
  if (t->currentItem() == item) s |= LVIS_FOCUSED;
  return s & mask;
}

bool CListCtrl::SetItemData(int row, std::uintptr_t data) {
  auto* t = As<QTreeWidget>(this);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return false;
  // Kept on column 0 in Qt::UserRole; GetItemData returns 0 for a row out of range.
  t->topLevelItem(row)->setData(0, Qt::UserRole, QVariant::fromValue<quintptr>(data));
  return true;
}

std::uintptr_t CListCtrl::GetItemData(int row) const {
  auto* t = As<QTreeWidget>(this);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return 0;
  return t->topLevelItem(row)->data(0, Qt::UserRole).value<quintptr>();
}

// The second argument is not used.
bool CListCtrl::EnsureVisible(int row, bool) {
  auto* t = As<QTreeWidget>(this);
  if (!t || row < 0 || row >= t->topLevelItemCount()) return false;
  t->scrollToItem(t->topLevelItem(row));
  return true;
}

unsigned CListCtrl::SetExtendedStyle(unsigned style) {
  // The style is stored whole and the previous one returned; only LVS_EX_FULLROWSELECT changes the
  // peer, choosing between row and cell selection.
  unsigned old = m_extended;
  m_extended = style;
  if (auto* t = As<QTreeWidget>(this)) {
    t->setSelectionBehavior((style & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows
                                                           : QAbstractItemView::SelectItems);
  }
  return old;
}

// ---- tab control ------------------------------------------------------------------------------

QWidget* CTabCtrl::CreatePeer(QWidget* parent, const CREATESTRUCT&) {
  auto* tabs = new QTabBar(parent);
  // Tabs keep their natural width.
  tabs->setExpanding(false);
  tabs->setDrawBase(true);
  // Sent as TCN_SELCHANGE through WM_NOTIFY. Changes made under Quiet send none, including those
  // made by InsertItem.
  QObject::connect(tabs, &QTabBar::currentChanged, tabs,
                   [tabs](int) { NotifyHeader(tabs, TCN_SELCHANGE); });
  return tabs;
}

int CTabCtrl::InsertItem(int index, const std::string& text) {
  auto* t = As<QTabBar>(this);
  if (!t) return -1;
  Quiet q(t);
  // The '&' marks are stripped before display, the index is clamped into 0 to the count, and the
  // index Qt used is returned.
  return t->insertTab(std::clamp(index, 0, t->count()), fw::ToQ(fw::StripMnemonic(text)));
}

bool CTabCtrl::DeleteItem(int index) {
  auto* t = As<QTabBar>(this);
  if (!t || index < 0 || index >= t->count()) return false;
  Quiet q(t);
  t->removeTab(index);
  return true;
}

bool CTabCtrl::DeleteAllItems() {
  auto* t = As<QTabBar>(this);
  if (!t) return false;
  Quiet q(t);
  while (t->count() > 0) t->removeTab(0);
  return true;
}

int CTabCtrl::GetItemCount() const {
  auto* t = As<QTabBar>(this);
  return t ? t->count() : 0;
}

int CTabCtrl::GetCurSel() const {
  auto* t = As<QTabBar>(this);
  return t ? t->currentIndex() : -1;
}

int CTabCtrl::SetCurSel(int index) {
  auto* t = As<QTabBar>(this);
  if (!t || index < 0 || index >= t->count()) return -1;
  Quiet q(t);
  // Returns the tab that was selected before; an index out of range returns -1 and changes
  // nothing.
  int old = t->currentIndex();
  t->setCurrentIndex(index);
  return old;
}

std::string CTabCtrl::GetItemText(int index) const {
  auto* t = As<QTabBar>(this);
  return t && index >= 0 && index < t->count() ? fw::FromQ(t->tabText(index)) : std::string();
}

bool CTabCtrl::GetItemRect(int index, CRect* r) const {
  auto* t = As<QTabBar>(this);
  if (!t || !r || index < 0 || index >= t->count()) return false;
  *r = CRect::FromQt(t->tabRect(index));
  return true;
}

/*
 * Builds dialog windows from templates, runs them modal or modeless, and moves values between
 * controls and members through CDataExchange. Build creates the QDialog peer through CreatePeer,
 * then one control per template item: a bound object if one waits for that id, otherwise a default
 * object the dialog keeps. RunInit sends WM_INITDIALOG, which reaches OnInitDialog and
 * UpdateData(false); OK goes through OnOK, UpdateData(true) and EndDialog, which ends exec or
 * hides the window. The peer turns Enter, Esc, F1 and Tab into WM_COMMAND messages, help and the
 * dialog's own Tab order computed from WS_TABSTOP. The shared m_alive flag is copied before each
 * send so that code after it can tell whether a handler deleted the dialog.
 */
#include "platform/gui/dialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "platform/gui/help.h"
#include "platform/gui/modalowner.h"
#include "platform/message.h"
#include "platform/resstring.h"
#include "res/string_ids.h"

// The peer of a dialog: Esc, Enter and the close box become WM_COMMAND
// IDCANCEL / IDOK (or the focused push button), as the dialog manager does.
class CDialogPeerAccess : public QDialog {
 public:
  // m_owner is non-owning; once Detach clears it, every override below falls back to plain QDialog
  // behaviour.
  CDialogPeerAccess(QWidget* parent, CDialog* owner) : QDialog(parent), m_owner(owner) {}
  // Called by ~CDialog so that events reaching the peer during teardown no longer touch the dying
  // dialog.
  void Detach() { m_owner = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!m_owner) return QDialog::keyPressEvent(e);
    const Qt::KeyboardModifiers chord = fw::ChordModifiers(e->modifiers());
    // Shift alone still counts as plain: Shift+Enter presses the default button, Ctrl+Enter does
    // not.
    const bool plain = (chord & ~Qt::ShiftModifier) == Qt::NoModifier;
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
      // m_defId is IDOK unless Build found a BS_DEFPUSHBUTTON button in the template.
      int id = m_owner->GetDefID();
      // A push button with the focus is the one pressed, also one the
      // program draws itself.
      if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
        if (CWnd* focused = CWnd::FromHandlePermanent(f);
            focused && (focused->SendMessage(WM_GETDLGCODE, VK_RETURN) &
                        (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
          id = focused->GetDlgCtrlID();
      // The id may name no control (IDOK with no OK button); the command is still sent, with a
      // null lParam.
      CWnd* control = m_owner->GetDlgItem(id);
      if (control && !control->IsWindowEnabled()) return;  // a disabled default button does nothing
      // Going through SendMessage lets OnCommand, and any handler of the id, decide what the press
      // does.
      m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                           reinterpret_cast<LPARAM>(control ? control->widget() : nullptr));
      return;
    }
    // Escape is taken with any modifiers, unlike Enter and F1.
    if (e->key() == Qt::Key_Escape) {
      reject();
      return;
    }
    if (e->key() == Qt::Key_F1 && chord == Qt::NoModifier) {
      m_owner->OnHelpKey();
      return;
    }
    // QWidget rather than QDialog, so that QDialog does not handle Enter and Esc a second time.
    QWidget::keyPressEvent(e);
  }
  // Tab and Shift+Tab go through the dialog's own Tab order.
  bool focusNextPrevChild(bool next) override {
    if (!m_owner) return QDialog::focusNextPrevChild(next);
    CWnd* to = m_owner->GetNextDlgTabItem(CWnd::FromHandle(QApplication::focusWidget()), !next);
    if (to && to->widget())
      to->widget()->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Always true, so Qt never moves the focus itself, even when no stop could take it.
    return true;
  }
  // Esc comes here too; it only sends IDCANCEL, leaving any closing to OnCancel and EndDialog.
  void reject() override {
    if (!m_owner) return QDialog::reject();
    CWnd* cancel = m_owner->GetDlgItem(IDCANCEL);
    m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                         reinterpret_cast<LPARAM>(cancel ? cancel->widget() : nullptr));
  }
  void accept() override {
    if (!m_owner) return QDialog::accept();
    // Unlike reject, no control handle goes along as lParam.
    m_owner->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  void showEvent(QShowEvent* e) override {
    // A window shown while a modal dialog runs (an operation's prompt or
    // progress window) is lent to it and comes up active, as a new window in
    // front does, so that the keys go to it: asked for once it is on the screen.
    if (m_owner && !m_owner->m_modal && fw::LendToRunningModal(this)) {
      // Activation has to wait until the window is really on the screen, so it is requested from
      // the first Expose event.
      m_activateWhenExposed = true;
      windowHandle()->installEventFilter(this);
    }
    QDialog::showEvent(e);
  }
  bool eventFilter(QObject* watched, QEvent* e) override {
    QWindow* window = windowHandle();
    if (m_activateWhenExposed && watched == window && e->type() == QEvent::Expose &&
        window->isExposed()) {
      // One-shot: the flag and the filter both go on the first exposure that finds the window
      // exposed.
      m_activateWhenExposed = false;
      window->removeEventFilter(this);
      window->requestActivate();
    }
    return QDialog::eventFilter(watched, e);
  }
  void changeEvent(QEvent* e) override {
    // Only for top-level windows; a dialog embedded as a child follows its own parent.
    if (e->type() == QEvent::EnabledChange && isWindow()) KeepTextsReadable(!isEnabled());
    QDialog::changeEvent(e);
  }

 private:
  // A dialog disabled as a whole while it works takes no input, and its
  // buttons and fields look it; its texts keep their usual look, so that its
  // status line stays readable. A text disabled itself stays greyed.
  void KeepTextsReadable(bool disabled) {
    // Repeating the current state does nothing, so labels are patched once and restored once.
    if (disabled == m_textsKept) return;
    m_textsKept = disabled;
    if (!disabled) {
      // QPointer turns labels deleted meanwhile into null, and those are skipped.
      for (const QPointer<QLabel>& label : m_kept)
        if (label) label->setPalette(QPalette());
      m_kept.clear();
      return;
    }
    // Labels disabled themselves, or with a palette of their own, keep their look.
    for (QLabel* label : findChildren<QLabel*>()) {
      if (label->testAttribute(Qt::WA_ForceDisabled) || label->testAttribute(Qt::WA_SetPalette))
        continue;
      QPalette look = label->palette();
      // Copying each role's Active brush into the Disabled group makes a disabled label draw like
      // an active one.
      for (int r = 0; r < QPalette::NColorRoles; ++r) {
        const auto role = static_cast<QPalette::ColorRole>(r);
        look.setBrush(QPalette::Disabled, role, look.brush(QPalette::Active, role));
      }
      label->setPalette(look);
      m_kept.emplace_back(label);
    }
  }

  CDialog* m_owner;
  bool m_textsKept = false;
  bool m_activateWhenExposed = false;
  // The labels patched, so that re-enabling can give back their default palette.
  std::vector<QPointer<QLabel>> m_kept;
};

// ---- data exchange ------------------------------------------------------------

void CDataExchange::Fail() {
  // UpdateData reads this through failed() and then focuses the control last prepared.
  m_failed = true;
}

CWnd* CDataExchange::PrepareCtrl(int id) {
  // The id is recorded so that a following DDV_ call and UpdateData know which control was
  // exchanged; a DDV_ call must therefore come right after its DDX_ call.
  m_lastId = id;
  return m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // An object that already has a window, or an exchange without a dialog, is left alone, so
  // repeated exchanges subclass only once.
  if (control.IsWindow() || !dx->m_pDlgWnd) return;
  // A template without the control leaves the object without a window; its
  // callers see that through IsWindow.
  (void)control.SubclassDlgItem(id, dx->m_pDlgWnd);
}

// A missing control is skipped silently in both directions.
void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (!c) return;
  if (dx->m_bSaveAndValidate)
    value = c->GetWindowText();
  else
    c->SetWindowText(value);
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (!c) return;
  if (!dx->m_bSaveAndValidate) {
    c->SetWindowText(std::to_string(value));
    return;
  }
  bool ok = false;
  // Read as signed; on failure a message appears, the exchange is marked failed and value keeps
  // its old contents.
  int v = dx->m_pDlgWnd->GetDlgItemInt(id, &ok, true);
  if (!ok) {
    AfxMessageBox(IDS_DDX_INTEGER, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
    return;
  }
  value = v;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  CWnd* c = dx->PrepareCtrl(id);
  if (!c) return;
  if (dx->m_bSaveAndValidate)
    value = static_cast<int>(c->SendMessage(BM_GETCHECK));
  else
    c->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

// Walks the group from the first button through GetNextDlgGroupItem until it comes back to the
// first one or runs out. On save value is the index of the checked button, so with three buttons
// and the second checked it becomes 1, -1 if none is checked, the last one if several are. On load
// a value outside the group unchecks them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  CWnd* first = dx->PrepareCtrl(id);
  if (!first) return;
  CDialog* dlg = dx->m_pDlgWnd;
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  CWnd* c = first;
  do {
    if (dx->m_bSaveAndValidate) {
      if (c->SendMessage(BM_GETCHECK) == BST_CHECKED) value = index;
    } else {
      c->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
    }
    ++index;
    c = dlg->GetNextDlgGroupItem(c);
  } while (c && c != first);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  // dynamic_cast makes a control of another class count as missing.
  auto* c = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate)
    index = c->GetCurSel();
  else
    c->SetCurSel(index);
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
  auto* c = dynamic_cast<CComboBox*>(dx->PrepareCtrl(id));
  if (!c) return;
  // Saving reads the window text, not the selected item; loading selects the first item matching
  // from the start and sets the text only when none does.
  if (dx->m_bSaveAndValidate) {
    value = c->GetWindowText();
  } else if (c->SelectString(-1, value) == CB_ERR) {
    c->SetWindowText(value);
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  auto* c = dynamic_cast<CListBox*>(dx->PrepareCtrl(id));
  if (!c) return;
  if (dx->m_bSaveAndValidate)
    index = c->GetCurSel();
  else
    c->SetCurSel(index);
}

void DDV_MaxChars(CDataExchange* dx, const std::string& value, int maxChars) {
  // size() counts the std::string's chars (bytes), so a text with multi-byte characters counts
  // more than it shows.
  if (dx->m_bSaveAndValidate && static_cast<int>(value.size()) > maxChars) {
    AfxMessageBox(FormatRes(IDS_DDX_MAX_CHARS, maxChars), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  } else if (!dx->m_bSaveAndValidate) {
    // On load the limit goes to the control of the DDX_ call just before, if that is an edit.
    if (auto* e = dynamic_cast<CEdit*>(dx->m_pDlgWnd->GetDlgItem(dx->lastControl())))
      e->SetLimitText(maxChars);
  }
}

void DDV_MinMaxInt(CDataExchange* dx, int value, int minValue, int maxValue) {
  // Only checked on save; loading does nothing.
  if (dx->m_bSaveAndValidate && (value < minValue || value > maxValue)) {
    AfxMessageBox(FormatRes(IDS_DDX_INTEGER_RANGE, minValue, maxValue), MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

// ---- dialog ----------------------------------------------------------------------

CDialog::CDialog(unsigned templateId, CWnd* parent)
    : m_templateId(templateId), m_parentWnd(parent) {
  m_backgroundColourIndex = COLOR_BTNFACE;
}

// The peer is detached first so it cannot call back into this half-destroyed object, and m_bound
// is cleared before DestroyWindow.
CDialog::~CDialog() {
  if (auto* peer = dynamic_cast<CDialogPeerAccess*>(widget())) peer->Detach();
  // Bound objects may die before us; they must not be touched from here on.
  m_bound.clear();
  (void)DestroyWindow();  // nothing to do without a window
}

void CDialog::BindControl(int id, CWnd& control) {
  // A later call for the same id replaces the earlier object; Build uses it only if it has no
  // window yet.
  m_bound[id] = &control;
}

void CDialog::FitText(int id, std::string text, int extraWidth, bool bold) {
  // Queued for FitUnits at Build time, so it must be called before Build to affect the dialog
  // units.
  m_laterTexts.push_back({id, std::move(text), extraWidth, bold});
}

fw::DialogUnits CDialog::FitUnits(const fw::CDialogTemplate& t, const QFont& font,
                                  fw::DialogUnits measured) {
  return fw::FitDialogUnits(t, font, measured, m_laterTexts);
}

QWidget* CDialog::CreatePeer(QWidget* parent, const CREATESTRUCT& cs) {
  auto* d = new CDialogPeerAccess(parent, this);
  // Closing must not delete the peer; its lifetime stays with the CWnd.
  d->setAttribute(Qt::WA_DeleteOnClose, false);
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (cs.style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
  // WS_CAPTION is two bits, one of them WS_BORDER: a bordered popup has no caption.
  if ((cs.style & WS_CAPTION) != WS_CAPTION) flags = Qt::Dialog | Qt::FramelessWindowHint;
  if (cs.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  d->setWindowFlags(flags);
  return d;
}

// A null rect is ignored; each edge is mapped through the current dialog units.
void CDialog::MapDialogRect(CRect* r) const {
  if (!r) return;
  *r = CRect(m_units.MapX(r->left), m_units.MapY(r->top), m_units.MapX(r->right),
             m_units.MapY(r->bottom));
}

const fw::CDialogTemplate* CDialog::Template() const {
  // An own template wins over the lookup by id.
  return m_ownTemplate ? m_ownTemplate : fw::FindDialogTemplate(m_templateId);
}

bool CDialog::Build(bool modal) {
  // Fails on an existing window or a missing template; otherwise the end state and result from any
  // earlier run are reset.
  if (IsWindow()) return false;
  const fw::CDialogTemplate* t = Template();
  if (!t) return false;
  m_modal = modal;
  m_ended = false;
  m_result = 0;

  LOGFONT lf = fw::DefaultGuiLogFont();
  if (t->fontPoints > 0) {
    // Points to pixels at 96 DPI, rounded to nearest, negative for a character height: 8 points
    // gives (768 + 36) / 72 = 11, so -11.
    lf.lfHeight = -((t->fontPoints * 96 + 36) / 72);
    fw::SetFaceName(lf, t->fontFace);
    if (t->fontWeight > 0) lf.lfWeight = t->fontWeight;
    lf.lfItalic = t->fontItalic;
  }
  (void)m_font.CreateFontIndirect(&lf);  // fails only without a LOGFONT
  // Given units skip measuring and fitting altogether.
  m_units =
      m_givenUnits ? *m_givenUnits : FitUnits(*t, m_font.font(), fw::MeasuredUnits(m_font.font()));

  CRect client(0, 0, t->cx, t->cy);
  MapDialogRect(&client);
  // Mapped as an empty rect, so only its left and top are used.
  CRect at(t->x, t->y, t->x, t->y);
  MapDialogRect(&at);
  // The template's child and visible bits are dropped and WS_POPUP added; showing is left to
  // Create or exec.
  std::uint32_t style = (t->style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  if (!CreateEx(t->exStyle, "#32770", t->caption, style,
                CRect(at.left, at.top, at.left + client.Width(), at.top + client.Height()),
                m_parentWnd, 0))
    return false;
  QWidget* peer = widget();
  peer->setFont(m_font.font());
  // Only a thick frame lets the user resize; other dialogs keep the mapped size.
  if (t->style & WS_THICKFRAME)
    peer->resize(client.Width(), client.Height());
  else
    peer->setFixedSize(client.Width(), client.Height());
  if (modal) static_cast<QDialog*>(peer)->setModal(true);
  // Template position is relative to the owner unless DS_ABSALIGN; centred by default.
  if ((t->style & DS_CENTER) || (t->x == 0 && t->y == 0)) CenterWindow(m_parentWnd);

  // The last BS_DEFPUSHBUTTON of class Button in the template wins.
  m_defId = IDOK;
  for (const fw::CDialogItem& item : t->items) {
    CRect r(item.x, item.y, item.x + item.cx, item.y + item.cy);
    MapDialogRect(&r);
    CWnd* control = nullptr;
    // A bound object is used only for a real id (not IDC_STATIC) and only while it has no window;
    // otherwise a default object of the item's class is made and kept by the dialog.
    if (auto it = m_bound.find(item.id);
        it != m_bound.end() && item.id != IDC_STATIC && !it->second->IsWindow()) {
      control = it->second;
    } else {
      m_defaultControls.push_back(fw::MakeWindowOfClass(item.className));
      control = m_defaultControls.back().get();
    }
    // A control that fails to create is skipped; a default object made for it stays in
    // m_defaultControls.
    if (!control->CreateEx(item.exStyle, item.className, item.text, item.style | WS_CHILD, r, this,
                           item.id))
      continue;
    control->m_ownsPeer = false;  // the dialog's widget owns its controls
    control->SetFont(&m_font, false);
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && item.className == "Button")
      m_defId = item.id;
  }
  return true;
}

bool CDialog::RunInit() {
  // Copied before the send because a WM_INITDIALOG handler may delete the dialog; false then, or
  // when the window is gone.
  std::shared_ptr<bool> alive = m_alive;
  bool focusDefault = SendMessage(WM_INITDIALOG) != 0;
  if (!*alive || !IsWindow()) return false;
  // A nonzero WM_INITDIALOG result asks for default focus, which is skipped if the handler already
  // ended the dialog.
  if (focusDefault && !m_ended) {
    // The first control that takes the Tab key gets the focus.
    for (QWidget* c : widget()->findChildren<QWidget*>()) {
      CWnd* w = CWnd::FromHandlePermanent(c);
      if (w && (w->GetStyle() & WS_TABSTOP) && c->isEnabled() && !c->isHidden()) {
        c->setFocus(Qt::TabFocusReason);
        break;
      }
    }
  }
  return true;
}

LRESULT CDialog::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  // OnInitDialog's bool becomes the message result that RunInit reads.
  if (msg == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
  return CWnd::WindowProc(msg, w, l);
}

std::intptr_t CDialog::DoModal() {
  // Until the window has gone, after the loop.
  const fw::ModalScope scope;
  // -1 only when the window could not be built.
  if (!Build(true)) return -1;
  std::shared_ptr<bool> alive = m_alive;
  // A deleted dialog yields IDCANCEL without touching members; a destroyed window yields the
  // result already set.
  if (!RunInit()) return *alive ? m_result : IDCANCEL;
  if (!m_ended) {
    m_running = true;
    auto* d = static_cast<QDialog*>(widget());
    d->exec();
    // The loop ends through EndDialog's done; if the object died inside it, members must not be
    // read.
    if (!*alive) return IDCANCEL;
    m_running = false;
  }
  int result = m_result;
  (void)DestroyWindow();  // ended: the window goes if it is still there
  return result;
}

bool CDialog::Create(unsigned templateId, CWnd* parent) {
  // Zero or null arguments keep the values given to the constructor.
  if (templateId) m_templateId = templateId;
  if (parent) m_parentWnd = parent;
  const fw::CDialogTemplate* t = Template();
  if (!Build(false)) return false;
  if (!RunInit()) return false;
  // Shown only if the template asks for WS_VISIBLE and initialisation did not already end the
  // dialog.
  if (t && (t->style & WS_VISIBLE) && !m_ended) ShowWindow(SW_SHOW);
  return true;
}

void CDialog::EndDialog(int result) {
  m_result = result;
  m_ended = true;
  auto* d = qobject_cast<QDialog*>(widget());
  if (!d) return;
  // Only a running exec is ended with done; a modeless dialog, or a modal one ended during init,
  // is only hidden and keeps its window.
  if (m_modal && m_running)
    d->done(result);
  else
    d->hide();
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  // The last prepared control gets the focus and, if it is an edit, all its text is selected.
  if (dx.failed()) {
    if (CWnd* c = GetDlgItem(dx.lastControl())) {
      c->SetFocus();
      if (auto* e = dynamic_cast<CEdit*>(c)) e->SetSel(0, -1);
    }
    return false;
  }
  return true;
}

void CDialog::DoDataExchange(CDataExchange*) {}

bool CDialog::OnInitDialog() {
  (void)UpdateData(false);  // filling the controls validates nothing
  return true;
}

void CDialog::OnOK() {
  // A failed validation keeps the dialog open.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CDialog::OnHelpKey() {
  // The help id is kHelpDialogBase plus the template id; a dialog with template id 0 shows no
  // help.
  if (m_templateId) fw::ShowHelp(kHelpDialogBase + m_templateId);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

bool CDialog::OnCommand(WPARAM w, LPARAM l) {
  // The base class gets the first chance; after it only BN_CLICKED of IDOK or IDCANCEL is handled
  // here.
  if (CWnd::OnCommand(w, l)) return true;
  const unsigned id = LOWORD(w), code = HIWORD(w);
  if (code != BN_CLICKED) return false;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

void CDialog::OnClose() {
  // Sent as a command like Esc, so handlers of IDCANCEL see the close box too.
  SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  if (auto* e = dynamic_cast<CEdit*>(control)) e->SetSel(0, -1);
}

// Does nothing when the focus is outside this dialog.
void CDialog::NextDlgCtrl() {
  if (QWidget* w = QApplication::focusWidget(); w && widget() && widget()->isAncestorOf(w))
    if (CWnd* next = GetNextDlgTabItem(CWnd::FromHandle(w)); next && next->widget())
      next->widget()->setFocus(Qt::TabFocusReason);
}

void CDialog::PrevDlgCtrl() {
  if (QWidget* w = QApplication::focusWidget(); w && widget() && widget()->isAncestorOf(w))
    if (CWnd* prev = GetNextDlgTabItem(CWnd::FromHandle(w), true); prev && prev->widget())
      prev->widget()->setFocus(Qt::BacktabFocusReason);
}

std::vector<QWidget*> CDialog::TabStops() {
  std::vector<QWidget*> stops;
  QWidget* d = widget();
  if (!d) return stops;
  // The focus chain holds the controls in the order they were made; a
  // control's own children (a grid's cells, a combo box's edit) are not
  // stops of the dialog, nor is a page or dialog inside it. The style
  // decides, not whether Qt would tab to the widget: a read-only text made
  // without WS_TABSTOP is passed over, a link made with it is a stop.
  for (QWidget* w = d->nextInFocusChain(); w && w != d; w = w->nextInFocusChain()) {
    if (!d->isAncestorOf(w)) continue;
    CWnd* c = CWnd::FromHandlePermanent(w);
    if (!c || dynamic_cast<CDialog*>(c)) continue;
    if (c->GetStyle() & WS_TABSTOP) stops.push_back(w);
  }
  // A copy, so that each stop is tested against the full list while stops are being erased.
  const std::vector<QWidget*> all = stops;
  // Stops nested in another stop are dropped: if stop A contains stop B, only A remains.
  std::erase_if(stops, [&all](const QWidget* w) {
    return std::any_of(all.begin(), all.end(),
                       [w](const QWidget* other) { return other != w && other->isAncestorOf(w); });
  });
  return stops;
}

CWnd* CDialog::GetNextDlgTabItem(CWnd* control, bool previous) {
  const std::vector<QWidget*> stops = TabStops();
  const int n = static_cast<int>(stops.size());
  QWidget* at = control ? control->widget() : nullptr;
  int pos = -1;
  // The index of the stop that is or contains the control; the last match wins.
  for (int i = 0; i < n && at; ++i)
    if (stops[static_cast<std::size_t>(i)] == at ||
        stops[static_cast<std::size_t>(i)]->isAncestorOf(at))
      pos = i;
  // With no position, stepping back from n gives n - 1 and stepping forward from -1 gives 0, the
  // last and the first stop.
  if (pos < 0) pos = previous ? n : -1;
  for (int step = 1; step <= n; ++step) {
    // Wraps both ways: with 4 stops and pos 0, previous gives ((0 - 1) % 4 + 4) % 4 = 3. The last
    // step lands on pos itself, so the control can come back when no other stop is visible and
    // enabled.
    const int i = ((pos + (previous ? -step : step)) % n + n) % n;
    QWidget* w = stops[static_cast<std::size_t>(i)];
    if (w->isVisible() && w->isEnabled()) return CWnd::FromHandlePermanent(w);
  }
  // No visible, enabled stop, or no stops at all; with n zero the loop never runs.
  return nullptr;
}

namespace fw {

void MoveTabFocus(CWnd* from, bool previous) {
  QWidget* at = from ? from->widget() : nullptr;
  if (!at) return;
  const Qt::FocusReason reason = previous ? Qt::BacktabFocusReason : Qt::TabFocusReason;
  QWidget* top = at->window();
  // A dialog's own WS_TABSTOP order takes precedence over Qt's focus chain.
  if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(top))) {
    if (CWnd* to = dialog->GetNextDlgTabItem(from, previous); to && to->widget())
      to->widget()->setFocus(reason);
    return;
  }
  QWidget* w = at;
  // The bound stops the walk if the focus chain never returns to the starting widget.
  for (int i = 0; i < 10000; ++i) {
    w = previous ? w->previousInFocusChain() : w->nextInFocusChain();
    if (!w || w == at) return;
    // Widgets inside the starting control, or in another window, are passed over.
    if (at->isAncestorOf(w) || w->window() != top) continue;
    if (!w->isVisible() || !w->isEnabled() || (w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
      continue;
    // A control's own parts (a grid's editors) are no stops: the control is.
    QWidget* stop = w;
    // The loop keeps overwriting stop while climbing, so the outermost tab-taking CWnd below the
    // window is chosen.
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
      if ((p->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && CWnd::FromHandlePermanent(p))
        stop = p;
    // A stop that is the starting control, or an ancestor or descendant of it, would leave the
    // focus where it was, so the walk goes on.
    if (stop == at || stop->isAncestorOf(at) || at->isAncestorOf(stop)) continue;
    stop->setFocus(reason);
    return;
  }
}

}  // namespace fw

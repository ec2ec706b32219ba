#include "platform/gui/focusmarks.h"

#include <QApplication>
#include <QPainter>
#include <QPolygon>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace {

// The desktop's style with one change: the focus frame is a dotted line in
// the text's colour, shown whenever a control has the keys. Qt's styles draw
// it only after Tab moved the focus, and faint; a dialog that opens with the
// focus on its first control showed nothing at all.
class CFocusMarkStyle : public QProxyStyle {
 public:
  explicit CFocusMarkStyle(const QString& base) : QProxyStyle(base) {}

  void polish(QWidget* w) override {
    QProxyStyle::polish(w);
    // The style's own focus cues (a button's or a box's outline) follow this
    // too: in a window the keyboard works, they always show.
    if (w && w->isWindow()) w->setAttribute(Qt::WA_KeyboardFocusChange);
  }
  using QProxyStyle::polish;

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element == PE_FrameFocusRect && option && painter) {
      const auto* focus = qstyleoption_cast<const QStyleOptionFocusRect*>(option);
      const QColor back = focus ? focus->backgroundColor : QColor();
      fw::DrawFocusMark(*painter, option->rect, option->palette, back.isValid() ? &back : nullptr);
      return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    QProxyStyle::drawControl(element, option, painter, widget);
    if (!option || !painter || !(option->state & State_HasFocus)) return;
    // A push button shows the focus by its outline only, a tab by nothing:
    // both are easily missed.
    if (element == CE_PushButton) {
      const QRect r = subElementRect(SE_PushButtonFocusRect, option, widget);
      fw::DrawFocusMark(*painter, r.isValid() ? r : option->rect.adjusted(3, 3, -3, -3),
                        option->palette);
    }
    if (element == CE_TabBarTabLabel)
      fw::DrawFocusMark(*painter, option->rect.adjusted(3, 3, -3, -2), option->palette);
  }

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget) const override {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    // A drop-down list marks its text, as a list box its current line.
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
    if (control == CC_ComboBox && combo && !combo->editable && painter &&
        (option->state & State_HasFocus))
      fw::DrawFocusMark(*painter,
                        subControlRect(control, option, SC_ComboBoxEditField, widget).adjusted(
                            -1, 0, 1, 0),
                        option->palette);
  }
};

}  // namespace

namespace fw {

void InstallFocusMarks() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  QStyle* current = QApplication::style();
  if (!current || dynamic_cast<CFocusMarkStyle*>(current)) return;
  QApplication::setStyle(new CFocusMarkStyle(current->name()));
}

void DrawFocusMark(QPainter& painter, const QRect& r, const QPalette& palette,
                   const QColor* background) {
  if (r.width() < 1 || r.height() < 1) return;
  QColor colour = palette.color(QPalette::WindowText);
  if (background) colour = background->lightness() < 128 ? Qt::white : Qt::black;
  // Every other pixel, as the desktop's focus frame: seen on any face.
  QPolygon dots;
  const int right = r.x() + r.width() - 1, bottom = r.y() + r.height() - 1;
  for (int x = r.x(); x <= right; x += 2) dots << QPoint(x, r.y()) << QPoint(x, bottom);
  for (int y = r.y() + 2; y < bottom; y += 2) dots << QPoint(r.x(), y) << QPoint(right, y);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(colour, 0));
  painter.drawPoints(dots);
  painter.restore();
}

}  // namespace fw

#include "platform/gui/modalowner.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gui/wnd.h"

namespace fw {

namespace {

// The modal windows that run, in the order they were shown, and the windows
// lent to them. A number orders both: a lent window belongs to the
// innermost modal window shown before it was lent.
class CModalOwners : public QObject {
 public:
  static CModalOwners& Get() {
    static CModalOwners* owners = [] {
      auto* o = new CModalOwners();
      if (QCoreApplication* app = QCoreApplication::instance()) {
        o->setParent(app);
        app->installEventFilter(o);
      }
      return o;
    }();
    return *owners;
  }

  bool Lend(QWidget* window) {
    if (!window || !window->isWindow() || !window->windowHandle() || Find(m_lent, window))
      return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == window || !modal->windowHandle()) return false;
    // Its own modal child runs (a box it asked): nothing to lend.
    if (window->windowHandle()->isAncestorOf(modal->windowHandle(), QWindow::IncludeTransients))
      return false;
    Add(modal);  // shown before anyone followed it
    const std::uint64_t at = ++m_count;
    m_lent.push_back({window, at});
    // Before it is mapped, so that the window system sees both from the start.
    window->windowHandle()->setTransientParent(Owner(window, at));
    window->setWindowModality(Qt::ApplicationModal);
    m_modals.push_back({window, at});
    return true;
  }

  bool eventFilter(QObject* obj, QEvent* e) override {
    if ((e->type() != QEvent::Show && e->type() != QEvent::Hide) || e->spontaneous() ||
        !obj->isWidgetType())
      return false;
    auto* w = static_cast<QWidget*>(obj);
    if (!w->isWindow()) return false;
    if (e->type() == QEvent::Show) {
      if (w->isModal()) Add(w);
    } else {
      Gone(w);
    }
    return false;
  }

 private:
  struct Entry {
    QPointer<QWidget> window;
    std::uint64_t at = 0;
  };

  static const Entry* Find(const std::vector<Entry>& list, const QWidget* w) {
    auto it = std::find_if(list.begin(), list.end(), [w](const Entry& e) { return e.window == w; });
    return it == list.end() ? nullptr : &*it;
  }
  static bool Erase(std::vector<Entry>& list, const QWidget* w) {
    return std::erase_if(list, [w](const Entry& e) { return !e.window || e.window == w; }) > 0;
  }

  static QWindow* OwnOwner(const QWidget* window) {
    QWidget* parent = window->parentWidget();
    return parent ? parent->window()->windowHandle() : nullptr;
  }

  // The innermost modal window still running that was shown before `at`
  // and is not the window or one of its own.
  QWindow* Owner(const QWidget* window, std::uint64_t at) const {
    const QWindow* handle = window->windowHandle();
    for (auto it = m_modals.rbegin(); it != m_modals.rend(); ++it) {
      QWidget* modal = it->window;
      if (it->at >= at || !modal || modal == window || !modal->isVisible()) continue;
      QWindow* modalHandle = modal->windowHandle();
      if (!modalHandle || (handle && handle->isAncestorOf(modalHandle, QWindow::IncludeTransients)))
        continue;
      return modalHandle;
    }
    return OwnOwner(window);
  }

  void Add(QWidget* modal) {
    if (!Find(m_modals, modal)) m_modals.push_back({modal, ++m_count});
  }

  void Gone(QWidget* w) {
    QWindow* handle = w->windowHandle();
    if (Find(m_lent, w)) {
      QWindow* heldBy = handle ? handle->transientParent() : nullptr;
      Erase(m_lent, w);
      w->setWindowModality(Qt::NonModal);
      if (handle) handle->setTransientParent(OwnOwner(w));
      // Qt leaves the activation to the window manager, which may give it to
      // no window: the window it was lent to takes it back.
      QWidget* active = QApplication::activeWindow();
      if ((!active || active == w) && heldBy)
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->windowHandle() == heldBy) ReturnActivation(top);
    }
    if (!Erase(m_modals, w)) return;
    // Whatever was lent to it goes to the one beneath.
    const std::vector<Entry> lentNow = m_lent;
    for (const Entry& lent : lentNow)
      if (lent.window && lent.window->windowHandle())
        if (QWindow* owner = Owner(lent.window, lent.at);
            lent.window->windowHandle()->transientParent() != owner)
          lent.window->windowHandle()->setTransientParent(owner);
  }

  std::vector<Entry> m_modals;
  std::vector<Entry> m_lent;
  std::uint64_t m_count = 0;
};

}  // namespace

bool LendToRunningModal(QWidget* window) {
  return CModalOwners::Get().Lend(window);
}

void FollowModalWindows() {
  (void)CModalOwners::Get();
}

}  // namespace fw

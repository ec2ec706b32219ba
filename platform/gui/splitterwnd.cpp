/*
 * Builds the static splitter on nested QSplitters: one horizontal QSplitter for a single row, or a
 * vertical one holding one horizontal QSplitter per row. CreateStatic sets up the grid and creates
 * the window; only after that can CreateView place views. Each view is owned by m_panes in
 * row-major order, while its widget sits in its row's QSplitter. Active-pane calls go through the
 * frame found above the splitter, whose active view marks the pane.
 */
#include "platform/gui/splitterwnd.h"

#include <QSplitter>

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() {
  if (IsWindow()) (void)DestroyWindow();  // nothing is left to refuse
}

QWidget* CSplitterWnd::CreatePeer(QWidget* parent, const CREATESTRUCT&) {
  // One row: the panes side by side. More rows: a splitter of rows, each a
  // splitter of its columns.
  auto* outer = new QSplitter(m_rows > 1 ? Qt::Vertical : Qt::Horizontal, parent);
  // Panes cannot be dragged down to nothing; every row splitter gets the same setting.
  outer->setChildrenCollapsible(false);
  if (m_rows > 1) {
    for (int r = 0; r < m_rows; ++r) {
      auto* row = new QSplitter(Qt::Horizontal, outer);
      row->setChildrenCollapsible(false);
      outer->addWidget(row);
    }
  }
  return outer;
}

bool CSplitterWnd::CreateStatic(CWnd* parent, int rows, int cols, std::uint32_t style, int id) {
  // Bad sizes are rejected before anything changes. Accepted sizes rebuild the pane table, which
  // destroys any views made before.
  if (rows < 1 || cols < 1 || rows > 16 || cols > 16 || !parent) return false;
  m_rows = rows;
  m_cols = cols;
  m_panes.clear();
  m_panes.resize(static_cast<std::size_t>(rows * cols));
  m_colWidths.assign(static_cast<std::size_t>(cols), 0);
  m_rowHeights.assign(static_cast<std::size_t>(rows), 0);
  return Create("SplitterWnd", "", style | WS_CHILD, CRect(0, 0, 0, 0), parent, id);
}

QSplitter* CSplitterWnd::RowSplitter(int row) const {
  auto* outer = qobject_cast<QSplitter*>(widget());
  if (!outer) return nullptr;
  // With one row, the outer splitter is the row itself; otherwise the row is the outer splitter's
  // child at that index.
  if (m_rows == 1) return outer;
  return qobject_cast<QSplitter*>(outer->widget(row));
}

bool CSplitterWnd::CreateView(int row, int col,
                              const std::function<std::unique_ptr<CView>()>& factory, CSize size,
                              CCreateContext* context) {
  if (row < 0 || col < 0 || row >= m_rows || col >= m_cols || !factory || !IsWindow()) return false;
  auto& slot = m_panes[static_cast<std::size_t>(row * m_cols + col)];
  // Each slot takes one view; a second CreateView for the same slot fails.
  if (slot) return false;
  std::unique_ptr<CView> view = factory();
  // A view that fails to create is destroyed when the function returns.
  if (!view || !view->Create("", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, size.cx, size.cy), this,
                             IdFromRowCol(row, col)))
    return false;
  QSplitter* line = RowSplitter(row);
  if (!line) return false;
  // Panes stand in column order whatever order they were made in.
  int at = 0;
  // Counts the made panes to the left: with columns 0 and 2 made, column 1 goes in at index 1,
  // between them.
  for (int c = 0; c < col; ++c)
    if (m_panes[static_cast<std::size_t>(row * m_cols + c)]) ++at;
  line->insertWidget(at, view->widget());
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view.get());
  // Each column and each row keeps the largest size any of its views asked for.
  m_colWidths[static_cast<std::size_t>(col)] =
      std::max(m_colWidths[static_cast<std::size_t>(col)], static_cast<int>(size.cx));
  m_rowHeights[static_cast<std::size_t>(row)] =
      std::max(m_rowHeights[static_cast<std::size_t>(row)], static_cast<int>(size.cy));
  slot = std::move(view);
  // The starting sizes are shares of the room: the splitter stretches them.
  QList<int> widths;
  // One share per made pane, in column order and at least 1 each, matching the widget order set by
  // the insert above.
  for (int c = 0; c < m_cols; ++c)
    if (m_panes[static_cast<std::size_t>(row * m_cols + c)])
      widths.push_back(std::max(1, m_colWidths[static_cast<std::size_t>(c)]));
  line->setSizes(widths);
  // As the window grows, the last column takes the room; the others keep theirs.
  for (int c = 0; c < line->count(); ++c) line->setStretchFactor(c, c == line->count() - 1 ? 1 : 0);
  if (m_rows > 1) {
    QList<int> heights;
    for (int r = 0; r < m_rows; ++r)
      heights.push_back(std::max(1, m_rowHeights[static_cast<std::size_t>(r)]));
    // All rows get a share, including rows that have no view yet.
    qobject_cast<QSplitter*>(widget())->setSizes(heights);
  }
  return true;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (row < 0 || col < 0 || row >= m_rows || col >= m_cols) return nullptr;
  return m_panes[static_cast<std::size_t>(row * m_cols + col)].get();
}

CFrameWnd* CSplitterWnd::ParentFrame() const {
  // Starts at the splitter's parent and climbs to the first widget whose permanent window is a
  // CFrameWnd.
  for (QWidget* w = widget() ? widget()->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(w))) return frame;
  return nullptr;
}

bool CSplitterWnd::GetActivePane(int* row, int* col) const {
  CFrameWnd* frame = ParentFrame();
  CWnd* active = frame ? frame->GetActiveView() : nullptr;
  for (int r = 0; r < m_rows; ++r)
    for (int c = 0; c < m_cols; ++c)
      if (active && GetPane(r, c) == active) {
        if (row) *row = r;
        if (col) *col = c;
        return true;
      }
  return false;
}

void CSplitterWnd::SetActivePane(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  if (CFrameWnd* frame = ParentFrame()) frame->SetActiveView(pane);
  if (QWidget* keys = fw::KeyboardWindowOf(pane->widget())) keys->setFocus(Qt::OtherFocusReason);
}

void CSplitterWnd::ActivateNext(bool previous) {
  const int count = m_rows * m_cols;
  if (count == 0) return;
  int row = 0, col = 0;
  // With no active pane, the start sits one step before the first pane to be reached. Going
  // forward from count-1 wraps to 0; going backward from 0 reaches count-1. In a 2 x 2 grid with
  // (0,1) active, forward goes to index 2, pane (1,0). Empty slots are skipped.
  int at = GetActivePane(&row, &col) ? row * m_cols + col : (previous ? 0 : count - 1);
  for (int i = 0; i < count; ++i) {
    at = (at + (previous ? count - 1 : 1)) % count;
    if (GetPane(at / m_cols, at % m_cols)) {
      SetActivePane(at / m_cols, at % m_cols);
      return;
    }
  }
}

void CSplitterWnd::GetColumnInfo(int col, int* current) const {
  if (!current) return;
  *current = 0;
  // Read from row 0 as it is laid out now; 0 when that pane has not been made.
  QSplitter* line = RowSplitter(0);
  CWnd* pane = GetPane(0, col);
  if (line && pane) *current = pane->widget()->width();
}

void CSplitterWnd::GetRowInfo(int row, int* current) const {
  if (!current) return;
  *current = 0;
  // Read from column 0; 0 when that pane has not been made.
  CWnd* pane = GetPane(row, 0);
  if (pane) *current = pane->widget()->height();
}

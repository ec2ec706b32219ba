// The keyboard focus shown in every window of the program, Qt's own dialogs
// included: a dotted frame in the text's colour around the control (or the
// current item) that has the keys, from the moment a window opens, not only
// after Tab was pressed in it.
#pragma once

class QColor;
class QPainter;
class QPalette;
class QRect;

namespace fw {

// Puts the application's style in place; windows made before are polished
// again with it. Later calls do nothing.
void InstallFocusMarks();

// The dotted frame along the inside of `r`, in a colour that stands out
// from `background` (the palette's text colour when none is given).
void DrawFocusMark(QPainter& painter, const QRect& r, const QPalette& palette,
                   const QColor* background = nullptr);

}  // namespace fw

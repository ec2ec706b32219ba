// Who owns a window an operation shows while a modal dialog runs.
//
// A prompt or progress window is made by code that does not know which
// dialog started the operation; its owner is the program's main window. Left
// so, the dialog holds it back and a window manager raises the dialog over
// it at the first click. So a modeless window shown while a modal window
// runs is lent to that modal window: from the moment it is shown it is owned
// by it, and it is application-modal itself while it stands (the window under
// it takes no input while it waits anyway). When a modal window ends, every
// window lent to it goes to the modal window still running beneath it, or
// back to its own owner when none is left. When the lent window goes, it is
// again its own owner's and no longer modal, and the window it was lent to
// gets the activation back.
#pragma once

class QWidget;

namespace fw {

// Called as a top-level window is about to be shown (before it is mapped):
// lends it to the modal window running now, if there is one and the window
// is not that window's own owner. True when it was lent.
bool LendToRunningModal(QWidget* window);

// Starts following the modal windows as they come and go; every modal loop
// calls it before its window shows.
void FollowModalWindows();

}  // namespace fw

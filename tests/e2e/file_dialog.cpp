/*
 * Sends Control chords as fake X key events on a connection of their own, and uses them to fill in
 * a file dialog that is already opening. The dialog's folder list serves as the signal at both
 * ends: its appearance starts the typing, its disappearance means the dialog closed. A separate
 * search finds buttons by their text in the window's item tree.
 */
#include "file_dialog.h"

#include <QQuickItem>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace qiro::e2e {

void pressWithControl(unsigned long keysym) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    ADD_FAILURE() << "no X display";
    return;
  }
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(display, keysym);
  // Control goes down first and comes up last, so the key arrives as a chord and Control isn't
  // left held for later typing.
  XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XTestFakeKeyEvent(display, control, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
}

namespace {
// Searches depth first and returns the first exact match; a hidden item rules out its whole
// branch.
QQuickItem* buttonBelow(QQuickItem* item, const QString& text) {
  if (!item || !item->isVisible()) return nullptr;
  if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text) return item;
  for (QQuickItem* child : item->childItems()) {
    if (QQuickItem* found = buttonBelow(child, text)) return found;
  }
  return nullptr;
}
}  // namespace

QQuickItem* FileDialogWindowTest::buttonSaying(const QString& text) const {
  return window() ? buttonBelow(window()->contentItem(), text) : nullptr;
}

bool FileDialogWindowTest::answerFileDialog(const QString& path) {
  // The list of the dialog's folder: the dialog is up.
  QQuickItem* list = waitFor(QStringLiteral("fileDialogListView"));
  if (!list) return false;
  settle(400ms);  // its opening transition ends
  pressWithControl(XK_l);
  settle(200ms);
  pressWithControl(XK_a);
  settle(100ms);
  type(path.toStdString());
  key(XK_Return);
  // A path the dialog doesn't accept leaves the list showing, so the wait runs out and the result
  // is false.
  const bool closed = waitUntil([&] { return find(QStringLiteral("fileDialogListView")) == nullptr; });
  EXPECT_TRUE(closed) << "the file dialog is still open after " << path.toStdString();
  return closed;
}

}  // namespace qiro::e2e

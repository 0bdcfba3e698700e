#pragma once
// The application's file dialogs answered as a user answers them: once the
// dialog shows in the window, Ctrl+L opens its path field, Ctrl+A selects
// what the field holds, the path is typed over it and Enter accepts. An
// open dialog takes an existing file; a save dialog takes any path.
#include <QString>

#include "app_window.h"

namespace qiro::e2e {

// Presses `keysym` with Control held, through the XTest extension.
void pressWithControl(unsigned long keysym);

class FileDialogWindowTest : public AppWindowTest {
 protected:
  // Waits for the file dialog to show, types `path` into it and accepts;
  // false (with the test failed) when the dialog does not show or does not
  // close.
  bool answerFileDialog(const QString& path);
  // The button on screen (a dialog's included) that says `text`, or null.
  QQuickItem* buttonSaying(const QString& text) const;
};

}  // namespace qiro::e2e

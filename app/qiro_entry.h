#pragma once
// The one interface between the host executable and the application library.
// The host loads data/app.so, looks up the entry point by name and calls it
// once the engine (a QML engine and the root item of the main window) exists.
#include <QtGlobal>

class QQmlEngine;
class QQuickItem;

extern "C" {

// Bumped whenever this struct changes shape.
#define QIRO_ENTRY_ABI_VERSION 1

struct QiroEntryContext {
  int abiVersion;
  QQmlEngine* engine;       // owned by the host
  QQuickItem* rootItem;     // the view's root; the application puts its scene here
  const char* assetsPath;   // absolute path of the asset folder, UTF-8
  int argc;                 // command-line arguments, UTF-8, without the program name
  const char* const* argv;
};

// Default entry point name, used when the host asks for no other.
#define QIRO_DEFAULT_ENTRY_POINT "qiro_main"

// Returns 0 when the application has started; anything else means that the
// engine could not start it.
typedef int (*QiroEntryPoint)(const QiroEntryContext* context);
}

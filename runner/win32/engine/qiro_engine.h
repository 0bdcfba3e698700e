/* The GUI toolkit's Windows engine as the host uses it: exactly these
 * operations, nothing else. The engine library lies outside the host; the
 * host imports it at load time. */
#ifndef QIRO_ENGINE_H_
#define QIRO_ENGINE_H_

#include <stdbool.h>
#include <stdint.h>
#include <windows.h>

#ifdef QIRO_ENGINE_BUILDING
#define QIRO_ENGINE_API __declspec(dllexport)
#else
#define QIRO_ENGINE_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What the engine needs to start the application. The three paths are
 * relative to the folder that holds the executable. */
typedef struct {
  const wchar_t* assets_path;
  const wchar_t* icu_data_path;
  const wchar_t* application_library_path;
  /* Null or empty: the application's default entry point, main. */
  const char* entry_point_name;
  int entry_point_argc;
  /* UTF-8 texts, without the program name. */
  const char** entry_point_argv;
  /* Passed on as they are; 0 selects the engine's default. */
  int32_t engine_options[2];
} QiroEngineProject;

typedef struct QiroViewControllerState* QiroViewControllerRef;
typedef struct QiroEngineState* QiroEngineRef;
typedef struct QiroViewState* QiroViewRef;
typedef struct QiroPluginRegistrarState* QiroPluginRegistrarRef;
typedef void (*QiroNextFrameCallback)(void* user_data);

/* The DPI of a monitor (96 for 100 %). */
QIRO_ENGINE_API UINT QiroEngineGetDpiForMonitor(HMONITOR monitor);

/* A view controller, and with it the engine, for a project at a size in
 * physical pixels. Never null; its engine or view is null when the engine or
 * the view could not be made (e.g. the application library is missing). */
QIRO_ENGINE_API QiroViewControllerRef QiroEngineCreateViewController(
    int width, int height, const QiroEngineProject* project);
/* Shuts the engine and the application down. */
QIRO_ENGINE_API void QiroEngineDestroyViewController(QiroViewControllerRef controller);
QIRO_ENGINE_API QiroEngineRef QiroViewControllerGetEngine(QiroViewControllerRef controller);
QIRO_ENGINE_API QiroViewRef QiroViewControllerGetView(QiroViewControllerRef controller);
/* Makes the engine draw a frame, also while the window is hidden. */
QIRO_ENGINE_API void QiroViewControllerForceRedraw(QiroViewControllerRef controller);
/* The engine's first look at a top-level window message: true when it took
 * the message, with its result in *result. */
QIRO_ENGINE_API bool QiroViewControllerHandleTopLevelWindowProc(
    QiroViewControllerRef controller, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam,
    LRESULT* result);

/* The view's native child window. */
QIRO_ENGINE_API HWND QiroViewGetHwnd(QiroViewRef view);

QIRO_ENGINE_API QiroPluginRegistrarRef QiroEngineGetRegistrarForPlugin(QiroEngineRef engine,
                                                                     const char* plugin_name);
/* Called once, after the engine has drawn its next frame. */
QIRO_ENGINE_API void QiroEngineSetNextFrameCallback(QiroEngineRef engine,
                                                    QiroNextFrameCallback callback,
                                                    void* user_data);
QIRO_ENGINE_API void QiroEngineReloadSystemFonts(QiroEngineRef engine);

/* The engine's own output streams follow the process's standard streams
 * again (after the host opened a console). */
QIRO_ENGINE_API void QiroEngineResyncOutputStreams(void);

#ifdef __cplusplus
}
#endif

#endif /* QIRO_ENGINE_H_ */

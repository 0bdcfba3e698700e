#pragma once
// The in-app camera page: starts the first camera facing back (else the
// first), shows its preview, takes one JPEG picture and lets the user retake
// it or use it; the page closes with the picture's file path, or with nothing.
// With two or more cameras the user can switch between them. When the
// application goes inactive the camera is released (spinner), and started
// again when it comes back. A failure to find or start a camera is shown in
// place of the preview and stays for the life of the page.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

#include "core/utils/task_fwd.h"

namespace qiro {
class CameraSource;
}

namespace qiro::inventory {

class InAppCameraState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The preview's QVideoSink (VideoOutput.videoSink).
  Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
  Q_PROPERTY(int cameraCount READ cameraCount NOTIFY changed)
  Q_PROPERTY(int cameraIndex READ cameraIndex NOTIFY changed)
  Q_PROPERTY(bool ready READ ready NOTIFY changed)
  Q_PROPERTY(bool capturing READ capturing NOTIFY changed)
  Q_PROPERTY(QString capturedFile READ capturedFile NOTIFY changed)
  Q_PROPERTY(QString capturedUrl READ capturedUrl NOTIFY changed)
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(bool canSwitchCamera READ canSwitchCamera NOTIFY changed)

 public:
  explicit InAppCameraState(QObject* parent = nullptr);
  ~InAppCameraState() override;

  QObject* videoSink() const { return sink_; }
  void setVideoSink(QObject* sink);
  int cameraCount() const { return cameraCount_; }
  int cameraIndex() const { return static_cast<int>(index_); }
  bool ready() const { return ready_; }
  bool capturing() const { return capturing_; }
  QString capturedFile() const { return captured_; }
  QString capturedUrl() const;
  QString errorText() const { return error_; }
  bool canSwitchCamera() const { return cameraCount_ > 1; }

  // Lists the cameras and starts the preferred one (once).
  Q_INVOKABLE void start();
  Q_INVOKABLE void capture();
  Q_INVOKABLE void switchCamera();
  Q_INVOKABLE void retake();
  // "Use Photo": closes the page with the picture's path.
  Q_INVOKABLE void usePhoto();
  // The close button or the system's back: closes the page with nothing.
  Q_INVOKABLE void close();
  // The application went inactive (camera released) or came back (started again).
  void applicationActive(bool active);

 signals:
  void changed();
  void videoSinkChanged();

 private:
  Task<> startCamera();
  Task<> takePicture();
  void release();
  void setError(const char* key);

  QPointer<QObject> sink_;
  std::shared_ptr<CameraSource> source_;
  int cameraCount_ = 0;
  std::size_t index_ = 0;
  bool started_ = false;
  bool running_ = false;  // a camera is held (started or starting)
  bool ready_ = false;
  bool capturing_ = false;
  QString captured_;
  QString error_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::inventory

#pragma once
// The IMEI scanner's state: the back camera's preview (frames go to the
// view's video sink), a few frames a second read for barcodes away from the
// UI thread, and the first barcode holding a valid IMEI closes the screen
// with its 15 digits. A barcode without one shows its value in the red box
// and scanning goes on. "Enter it by hand instead" and back close it with
// nothing. Without a camera the screen says so and still closes by hand.
//
// `detect` takes one capture (the barcodes of one frame, a null text for a
// barcode without a value) as the frame reader hands it, or as a test or
// another barcode source does.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/utils/clock.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class CameraSource;
struct ScannedBarcode;
}

namespace qiro::inventory {

class ImeiScanState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The preview's QVideoSink (VideoOutput.videoSink).
  Q_PROPERTY(QObject* videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
  Q_PROPERTY(QString rejectedValue READ rejectedValue NOTIFY changed)
  // The language of the red box's text.
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  // "That barcode is not an IMEI (<value>). ..." in that language; empty
  // while nothing was rejected.
  Q_PROPERTY(QString rejectedText READ rejectedText NOTIFY changed)
  Q_PROPERTY(bool hasRejected READ hasRejected NOTIFY changed)
  Q_PROPERTY(bool done READ done NOTIFY changed)
  Q_PROPERTY(bool noCamera READ noCamera NOTIFY changed)
  Q_PROPERTY(bool cameraFailed READ cameraFailed NOTIFY changed)
  Q_PROPERTY(bool torchSupported READ torchSupported NOTIFY changed)
  Q_PROPERTY(bool torchOn READ torchOn NOTIFY changed)
  Q_PROPERTY(bool canSwitchCamera READ canSwitchCamera NOTIFY changed)

 public:
  // At most one frame in this interval is read, and never two at once.
  static constexpr Millis kFrameInterval{250};

  explicit ImeiScanState(QObject* parent = nullptr);
  ~ImeiScanState() override;

  QObject* videoSink() const { return sink_; }
  void setVideoSink(QObject* sink);
  QString rejectedValue() const { return rejected_; }
  bool hasRejected() const { return !rejected_.isEmpty(); }
  bool french() const { return french_; }
  void setFrench(bool french);
  QString rejectedText() const;
  bool done() const { return done_; }
  bool noCamera() const { return noCamera_; }
  bool cameraFailed() const { return cameraFailed_; }
  bool torchSupported() const;
  bool torchOn() const;
  bool canSwitchCamera() const;

  // Opens a camera session and starts the first camera facing back.
  Q_INVOKABLE void start();
  Q_INVOKABLE void toggleTorch();
  Q_INVOKABLE void switchCamera();
  // Back, or "Enter it by hand instead": closes the screen without a result.
  Q_INVOKABLE void close();
  // One capture; a null text is a barcode without a value.
  Q_INVOKABLE void detect(const QStringList& rawValues);
  void detectCapture(const std::vector<ScannedBarcode>& capture);
  // A preview frame: read for barcodes unless one is being read or the last
  // was taken less than kFrameInterval ago.
  void offerFrame(const QImage& frame);

 signals:
  void changed();
  void videoSinkChanged();
  // The IMEI the screen closes with (also after the pop).
  void imeiRead(const QString& imei);

 private:
  Task<> startCamera(std::size_t index);
  void onFrame();

  QPointer<QObject> sink_;
  std::shared_ptr<CameraSource> source_;
  std::size_t cameraIndex_ = 0;
  QString rejected_;
  bool french_ = false;
  bool done_ = false;
  bool noCamera_ = false;
  bool cameraFailed_ = false;
  bool reading_ = false;
  std::optional<TimePoint> lastRead_;
  QStringList lastCapture_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::inventory

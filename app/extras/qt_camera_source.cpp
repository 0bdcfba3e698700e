/*
 * Runs one camera at a time and turns Qt's signals into awaitable results. `start` and `capture`
 * each create a completion, keep a copy in the shared parts, and let a success signal, an error
 * signal or a timer set it while the coroutine waits. Stopping, restarting or destroying the
 * source goes through one release step, which fails whatever is still waiting before it takes the
 * camera down. `capture` needs a camera that is already active, while the video sink may be set
 * before or after the start.
 */
#include "extras/qt_camera_source.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>
#include <QVideoSink>

#include "core/network/completion.h"
#include "core/utils/task.h"

namespace qiro {

namespace qt_camera_source_detail {

// How long a start or a capture may take before it counts as failed.
constexpr int kStartTimeoutMs = 10'000;
constexpr int kCaptureTimeoutMs = 15'000;

CameraFacing facingOf(const QCameraDevice& device) {
  switch (device.position()) {
    case QCameraDevice::BackFace: return CameraFacing::Back;
    case QCameraDevice::FrontFace: return CameraFacing::Front;
    default: return CameraFacing::Unspecified;
  }
}

}  // namespace qt_camera_source_detail

struct QtCameraSource::Parts {
  // Read once, when the source is made. The index given to `start` refers to this list, which
  // `cameras` reports in the same order.
  QList<QCameraDevice> devices = QMediaDevices::videoInputs();
  QMediaCaptureSession session;
  std::unique_ptr<QCamera> camera;
  std::unique_ptr<QImageCapture> imageCapture;
  // Not owned; it turns null by itself when the sink is deleted, so a later start does not pass on
  // a dangling pointer.
  QPointer<QVideoSink> sink;
  std::optional<Completion<Result<>>> pendingStart;
  std::optional<Completion<Result<std::string>>> pendingCapture;

  // Each pending slot is emptied before its completion is set, so whoever that wakes finds the
  // slot free. Calling this with nothing running does no harm, and `start` relies on that.
  void release() {
    // Waiting operations complete before the objects they wait on go.
    if (auto start = std::exchange(pendingStart, std::nullopt)) start->set(fail(ErrorKind::Transient, "camera stopped"));
    if (auto shot = std::exchange(pendingCapture, std::nullopt)) shot->set(fail(ErrorKind::Transient, "camera stopped"));
    // The session lets go of both objects before they are destroyed, so it does not keep pointers
    // to them.
    session.setCamera(nullptr);
    session.setImageCapture(nullptr);
    if (camera) camera->stop();
    imageCapture.reset();
    camera.reset();
  }
};

QtCameraSource::QtCameraSource() : parts_(std::make_unique<Parts>()) {}

QtCameraSource::~QtCameraSource() { parts_->release(); }

std::vector<CameraInfo> QtCameraSource::cameras() const {
  std::vector<CameraInfo> found;
  for (const QCameraDevice& device : parts_->devices) {
    found.push_back({device.id().toStdString(), device.description().toStdString(),
                     qt_camera_source_detail::facingOf(device)});
  }
  return found;
}

Task<Result<>> QtCameraSource::start(std::size_t index) {
  Parts& p = *parts_;
  // Comes before the index check, so even a start with a bad index stops the camera that was
  // running.
  p.release();
  if (index >= static_cast<std::size_t>(p.devices.size())) co_return fail(ErrorKind::NotFound, "no camera");

  p.camera = std::make_unique<QCamera>(p.devices[static_cast<qsizetype>(index)]);
  p.imageCapture = std::make_unique<QImageCapture>();
  p.imageCapture->setFileFormat(QImageCapture::JPEG);
  p.imageCapture->setQuality(QImageCapture::HighQuality);
  p.session.setCamera(p.camera.get());
  p.session.setImageCapture(p.imageCapture.get());
  // May be null when no sink is set or it has gone; the camera then runs without a preview.
  p.session.setVideoSink(p.sink.data());

  const Completion<Result<>> pending;
  p.pendingStart = pending;
  QCamera* camera = p.camera.get();
  // The camera is the context of both connections and of the timer. Destroying it in `release`
  // removes all three, so a late signal from an old camera cannot reach a new start.
  QObject::connect(camera, &QCamera::activeChanged, camera, [pending](bool active) {
    if (active) pending.set({});
  });
  QObject::connect(camera, &QCamera::errorOccurred, camera, [pending](QCamera::Error, const QString& message) {
    pending.set(fail(ErrorKind::Unavailable, message.toStdString()));
  });
  QTimer::singleShot(qt_camera_source_detail::kStartTimeoutMs, camera, [pending] {
    pending.set(fail(ErrorKind::Unavailable, "the camera did not start in time"));
  });
  camera->start();
  // `start` returns nothing, so an error that is already known is picked up here instead of being
  // left to the timeout.
  if (camera->error() != QCamera::NoError) pending.set(fail(ErrorKind::Unavailable, camera->errorString().toStdString()));

  Result<> outcome = co_await pending;
  // A stop while waiting already took the pending start away; otherwise it
  // is this one, now complete.
  if (p.pendingStart && p.pendingStart->isSet()) p.pendingStart.reset();
  co_return outcome;
}

void QtCameraSource::stop() { parts_->release(); }

bool QtCameraSource::active() const { return parts_->camera && parts_->camera->isActive(); }

void QtCameraSource::setVideoSink(QObject* sink) {
  // An object that is not a video sink, or null, becomes null here and detaches the preview.
  parts_->sink = qobject_cast<QVideoSink*>(sink);
  parts_->session.setVideoSink(parts_->sink.data());
}

Task<Result<std::string>> QtCameraSource::capture(std::string filePath) {
  Parts& p = *parts_;
  if (!p.camera || !p.camera->isActive() || !p.imageCapture) co_return fail(ErrorKind::Permanent, "the camera is not running");
  // One picture at a time: the single slot could not hold a second waiting capture.
  if (p.pendingCapture) co_return fail(ErrorKind::Permanent, "a picture is being taken");

  const Completion<Result<std::string>> pending;
  p.pendingCapture = pending;
  QImageCapture* capture = p.imageCapture.get();
  // Sent once the file is written, so the caller receives the path of a finished picture.
  QObject::connect(capture, &QImageCapture::imageSaved, capture, [pending](int, const QString& fileName) {
    pending.set(fileName.toStdString());
  });
  QObject::connect(capture, &QImageCapture::errorOccurred, capture,
                   [pending](int, QImageCapture::Error, const QString& message) {
                     pending.set(fail(ErrorKind::Permanent, message.toStdString()));
                   });
  QTimer::singleShot(qt_camera_source_detail::kCaptureTimeoutMs, capture, [pending] {
    pending.set(fail(ErrorKind::Permanent, "the picture was not written in time"));
  });
  // A negative id means the request was refused.
  if (capture->captureToFile(QString::fromStdString(filePath)) < 0) {
    pending.set(fail(ErrorKind::Permanent, capture->errorString().toStdString()));
  }

  Result<std::string> outcome = co_await pending;
  // After a stop during the wait, the slot may be empty or hold a newer capture that is not set
  // yet; that one must stay.
  if (p.pendingCapture && p.pendingCapture->isSet()) p.pendingCapture.reset();
  co_return outcome;
}

bool QtCameraSource::torchSupported() const {
  return parts_->camera && parts_->camera->isTorchModeSupported(QCamera::TorchOn);
}

void QtCameraSource::setTorch(bool on) {
  // Without a camera, or with one that has no torch, the request is ignored.
  if (!torchSupported()) return;
  parts_->camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
}

bool QtCameraSource::torchOn() const { return parts_->camera && parts_->camera->torchMode() == QCamera::TorchOn; }

}  // namespace qiro

/*
 * Drives a camera through preview, picture and answer. start() picks a camera, and startCamera()
 * waits until it runs and sets ready_, which capture() and switchCamera() require. takePicture()
 * stores a path in captured_, which blocks further pictures until retake() clears it, and
 * usePhoto() pops the page with it. running_ is set as soon as a start begins, so that an
 * application going inactive can release a camera still starting. Both coroutines check a shared
 * alive_ flag after waiting.
 */
#include "in_app_camera_state.h"

#include <QDir>
#include <QGuiApplication>
#include <QUrl>
#include <QUuid>

#include "camera_texts.h"
#include "core/camera/camera_source.h"
#include "core/router/app_router.h"
#include "core/utils/task.h"

namespace qiro::inventory {

namespace in_app_camera_detail {

// A new file in the temporary folder for each picture.
QString newPicturePath() {
  return QDir::temp().filePath(QStringLiteral("camera_%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
}

}  // namespace in_app_camera_detail

InAppCameraState::InAppCameraState(QObject* parent) : QObject(parent) {
  // Without a QGuiApplication the cast gives null, and applicationActive() then runs only when
  // called directly.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { applicationActive(state == Qt::ApplicationActive); });
  }
}

InAppCameraState::~InAppCameraState() {
  *alive_ = false;
  // A suspended coroutine may still hold the source, so dropping source_ alone might not stop the
  // camera.
  if (source_) {
    source_->setVideoSink(nullptr);
    source_->stop();
  }
}

void InAppCameraState::setVideoSink(QObject* sink) {
  if (sink_ == sink) return;
  sink_ = sink;
  if (source_) source_->setVideoSink(sink);
  emit videoSinkChanged();
}

QString InAppCameraState::capturedUrl() const {
  return captured_.isEmpty() ? QString() : QUrl::fromLocalFile(captured_).toString();
}

void InAppCameraState::setError(const char* key) {
  // The camera's error texts read the same in both languages.
  error_ = l10n::featureText(kCameraTexts, key, Language::english);
}

void InAppCameraState::start() {
  if (started_) return;
  started_ = true;
  source_ = openCameraSource();
  source_->setVideoSink(sink_.data());
  const std::vector<CameraInfo> cameras = source_->cameras();
  cameraCount_ = static_cast<int>(cameras.size());
  if (cameras.empty()) {
    setError("cameraNoCamera");
    emit changed();
    return;
  }
  index_ = preferredBackCamera(cameras);
  detach(startCamera());
}

Task<> InAppCameraState::startCamera() {
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<CameraSource> source = source_;
  running_ = true;
  ready_ = false;
  emit changed();
  const Result<> started = co_await source->start(index_);
  if (!*alive) co_return;
  if (started) {
    if (error_.isEmpty()) ready_ = true;
  } else if (started.error().kind == ErrorKind::Transient) {
    // Released while starting (the application went inactive, or a switch
    // began another start): that one decides.
  } else {
    running_ = false;
    // The first error is kept, and applicationActive() then makes no further start.
    if (error_.isEmpty()) setError(cameraAccessRefused(started.error()) ? "cameraPermissionDenied" : "cameraStartFailed");
  }
  emit changed();
}

void InAppCameraState::capture() {
  if (capturing_ || !source_ || !ready_ || !captured_.isEmpty()) return;
  detach(takePicture());
}

Task<> InAppCameraState::takePicture() {
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<CameraSource> source = source_;
  capturing_ = true;
  emit changed();
  const Result<std::string> shot = co_await source->capture(in_app_camera_detail::newPicturePath().toStdString());
  if (!*alive) co_return;
  capturing_ = false;
  // A failed shot leaves captured_ empty, so capture() can be called again.
  if (shot) captured_ = QString::fromStdString(*shot);
  emit changed();
}

void InAppCameraState::switchCamera() {
  if (cameraCount_ < 2 || !ready_) return;
  // Stops the old camera before the index moves and clears ready_, so a second tap is ignored
  // until the new camera runs. With three cameras, index 2 goes on to 0.
  release();
  index_ = (index_ + 1) % static_cast<std::size_t>(cameraCount_);
  detach(startCamera());
}

void InAppCameraState::release() {
  ready_ = false;
  running_ = false;
  if (source_) source_->stop();
  emit changed();
}

void InAppCameraState::retake() {
  if (captured_.isEmpty()) return;
  captured_.clear();
  emit changed();
}

void InAppCameraState::usePhoto() {
  if (captured_.isEmpty()) return;
  if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop(QVariant(captured_));
}

void InAppCameraState::close() {
  if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop();
}

void InAppCameraState::applicationActive(bool active) {
  // Before start() there is nothing to release or restart, and after an error the camera is not
  // tried again.
  if (!source_ || !error_.isEmpty()) return;
  if (!active) {
    if (running_) release();
  } else if (!running_) {
    // index_ is unchanged, so the camera last in use starts again.
    detach(startCamera());
  }
}

}  // namespace qiro::inventory

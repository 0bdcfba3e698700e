/*
 * Plays a camera session from a FakeCameraSetup, with no device behind it. A held start or capture
 * awaits a Completion while a member keeps a copy of it; settleStart, settleCapture or stop() sets
 * that copy and so lets the operation go on. running_ decides whether frames, captures and the
 * torch work, and stop() clears it.
 */
#include "core/camera/fake_camera_source.h"

#include <QPainter>
#include <QPointer>

#include "core/extras/extras.h"
#include "core/network/completion.h"
#include "core/utils/task.h"

namespace qiro {

// QPointer turns null when the sink is destroyed, so pushFrame then delivers nothing instead of
// using a dead object.
struct FakeCameraSource::Guard {
  // The preview frames are made by the extras module (Qt Multimedia).
  QPointer<QObject> sink;
};

FakeCameraSetup FakeCameraSetup::none() { return {}; }

FakeCameraSetup FakeCameraSetup::frontOnly() {
  FakeCameraSetup setup;
  setup.cameras = {{"fake-front", "Front camera", CameraFacing::Front}};
  setup.stillFrame = testFrame();
  return setup;
}

FakeCameraSetup FakeCameraSetup::backAndFront() {
  FakeCameraSetup setup;
  setup.cameras = {{"fake-front", "Front camera", CameraFacing::Front},
                   {"fake-back", "Back camera", CameraFacing::Back}};
  setup.stillFrame = testFrame();
  setup.torch = true;
  return setup;
}

QImage FakeCameraSetup::testFrame() {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient shade(0, 0, 640, 480);
  shade.setColorAt(0, QColor(0x3a, 0x3f, 0x4b));
  shade.setColorAt(1, QColor(0x1b, 0x1d, 0x24));
  painter.fillRect(image.rect(), shade);
  painter.setBrush(QColor(0x5c, 0x63, 0x70));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(220, 90, 200, 300), 24, 24);
  return image;
}

FakeCameraSource::FakeCameraSource(FakeCameraSetup setup)
    : setup_(std::move(setup)), guard_(std::make_unique<Guard>()) {}

FakeCameraSource::~FakeCameraSource() { stop(); }

Task<Result<>> FakeCameraSource::start(std::size_t index) {
  // Runs before the index is checked, so a start that fails also ends the previous camera and
  // settles a start or capture still held.
  stop();
  starts.push_back(index);
  if (index >= setup_.cameras.size()) co_return fail(ErrorKind::NotFound, "no camera");
  Result<> outcome;
  if (setup_.holdStarts) {
    const Completion<Result<>> pending;
    pendingStart_ = std::make_unique<Completion<Result<>>>(pending);
    outcome = co_await pending;
    // After a stop() the member is null, or belongs to a newer start that still waits; the isSet()
    // test keeps that newer one in place.
    if (pendingStart_ && pendingStart_->isSet()) pendingStart_.reset();
    if (!outcome) co_return outcome;  // stopped while waiting, or failed by the test
  }
  // Reached after a held start too: settling it with success still ends in the configured failure.
  if (setup_.startFailure) co_return fail(*setup_.startFailure);
  running_ = index;
  // Must follow the assignment to running_, since pushFrame drops frames while no camera runs.
  if (!setup_.stillFrame.isNull()) pushFrame(setup_.stillFrame);
  co_return outcome;
}

void FakeCameraSource::stop() {
  // The member is emptied before the completion is set, so whatever runs as a result finds no
  // start waiting and cannot settle this one twice.
  if (auto start = std::exchange(pendingStart_, nullptr)) start->set(fail(ErrorKind::Transient, "camera stopped"));
  if (auto shot = std::exchange(pendingCapture_, nullptr)) shot->set(fail(ErrorKind::Transient, "camera stopped"));
  // Counts running cameras that were stopped: switching from camera 0 to 1 adds one, cancelling a
  // held start adds none.
  if (running_) ++stops;
  running_.reset();
  torch_ = false;
}

void FakeCameraSource::setVideoSink(QObject* sink) { guard_->sink = sink; }

Task<Result<std::string>> FakeCameraSource::capture(std::string filePath) {
  ++captures;
  if (!running_) co_return fail(ErrorKind::Permanent, "the camera is not running");
  if (setup_.holdCaptures) {
    const Completion<Result<std::string>> pending;
    pendingCapture_ = std::make_unique<Completion<Result<std::string>>>(pending);
    Result<std::string> held = co_await pending;
    if (pendingCapture_ && pendingCapture_->isSet()) pendingCapture_.reset();
    // On success the settled text is not used; the picture still goes to filePath. running_ needs
    // no second check, as stop() settles a held capture with a failure.
    if (!held) co_return held;
  }
  if (setup_.captureFailure) co_return fail(*setup_.captureFailure);
  const QImage picture = setup_.stillFrame.isNull() ? FakeCameraSetup::testFrame() : setup_.stillFrame;
  if (!picture.save(QString::fromStdString(filePath), "JPEG")) {
    co_return fail(ErrorKind::Permanent, "could not write " + filePath);
  }
  co_return filePath;
}

void FakeCameraSource::setTorch(bool on) { torch_ = on && torchSupported(); }

void FakeCameraSource::pushFrame(const QImage& frame) {
  if (!guard_->sink || !running_) return;
  if (extras::Extras* module = extras::extras()) {
    module->setVideoFrame(guard_->sink.data(), frame);
  }
}

void FakeCameraSource::settleStart(Result<> outcome) {
  if (pendingStart_) pendingStart_->set(std::move(outcome));
}

void FakeCameraSource::settleCapture(Result<std::string> outcome) {
  if (pendingCapture_) pendingCapture_->set(std::move(outcome));
}

// A settled completion can stay in the member until its operation resumes, so the pointer alone
// does not mean that something waits.
bool FakeCameraSource::startWaiting() const { return pendingStart_ && !pendingStart_->isSet(); }
bool FakeCameraSource::captureWaiting() const { return pendingCapture_ && !pendingCapture_->isSet(); }

std::shared_ptr<CameraSource> FakeCameraProvider::open() {
  auto source = std::make_shared<FakeCameraSource>(setup);
  // A weak reference, so the provider does not prolong the session's life; it expires once the
  // other holders let go.
  last = source;
  ++opened;
  return source;
}

}  // namespace qiro

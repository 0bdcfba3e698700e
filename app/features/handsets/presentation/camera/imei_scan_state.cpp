/*
 * Runs a camera session that looks for IMEI barcodes. start() opens the source, and the preview's
 * sink reports frames to onFrame(), which thins them out and hands one at a time to offerFrame();
 * that decodes on a pool thread and passes the result to detectCapture() on the UI thread. There
 * the first IMEI sets done_, which stops further reads, and pops the screen with the number.
 * Coroutines and queued answers hold a copy of alive_ and check it before touching members, since
 * the object may be destroyed while they wait.
 */
#include "imei_scan_state.h"

#include <QThreadPool>

#include "core/camera/barcode_reader.h"
#include "core/camera/camera_source.h"
#include "core/design/haptics.h"
#include "core/extras/extras.h"
#include "core/router/app_router.h"
#include "core/utils/task.h"
#include "features/handsets/domain/identity/imei_scan.h"
#include "features/handsets/presentation/camera/camera_texts.h"

namespace qiro::inventory {

namespace imei_scan_state_detail {

// Frames are read at most this wide: enough for a box label's barcode,
// cheap enough for a few reads a second.
constexpr int kReadWidth = 1280;

QImage readablePicture(QImage picture) {
  // Only wider frames are scaled, with the proportions kept: 1920x1080 becomes 1280x720, while
  // 640x480 stays as it is.
  if (picture.width() > kReadWidth) picture = picture.scaledToWidth(kReadWidth, Qt::FastTransformation);
  return picture;
}

}  // namespace imei_scan_state_detail

ImeiScanState::ImeiScanState(QObject* parent) : QObject(parent) {}

ImeiScanState::~ImeiScanState() {
  *alive_ = false;
  // The source drops the view's sink before it stops. alive_ is already false, so a start still
  // waiting returns without touching this object.
  if (source_) {
    source_->setVideoSink(nullptr);
    source_->stop();
  }
}

void ImeiScanState::setVideoSink(QObject* sink) {
  if (sink_ == sink) return;
  // Without this the old sink's frames would go on calling onFrame().
  if (sink_) disconnect(sink_, nullptr, this, nullptr);
  sink_ = sink;
  // Preview frames are read through the extras module (Qt Multimedia).
  if (sink) {
    if (extras::Extras* module = extras::extras()) module->onVideoFrame(sink, this, [this] { onFrame(); });
  }
  if (source_) source_->setVideoSink(sink);
  emit videoSinkChanged();
}

void ImeiScanState::setFrench(bool french) {
  if (french_ == french) return;
  french_ = french;
  emit changed();
}

QString ImeiScanState::rejectedText() const {
  if (rejected_.isEmpty()) return {};
  const Language language = french_ ? Language::french : Language::english;
  return l10n::featureText(kCameraTexts, "imeiScanNotAnImei", language).arg(rejected_);
}

bool ImeiScanState::torchSupported() const { return source_ && source_->torchSupported(); }
bool ImeiScanState::torchOn() const { return source_ && source_->torchOn(); }
bool ImeiScanState::canSwitchCamera() const { return source_ && source_->cameras().size() > 1; }

void ImeiScanState::start() {
  // source_ doubles as the started mark, so a second call does nothing, even when no camera was
  // found.
  if (source_) return;
  source_ = openCameraSource();
  source_->setVideoSink(sink_.data());
  const std::vector<CameraInfo> cameras = source_->cameras();
  if (cameras.empty()) {
    noCamera_ = true;
    emit changed();
    return;
  }
  detach(startCamera(preferredBackCamera(cameras)));
}

Task<> ImeiScanState::startCamera(std::size_t index) {
  // These local copies outlive the object across the wait. alive is tested before source_ is read
  // again, as source_ is gone with a destroyed state.
  const std::shared_ptr<bool> alive = alive_;
  const std::shared_ptr<CameraSource> source = source_;
  cameraIndex_ = index;
  cameraFailed_ = false;
  emit changed();
  const Result<> started = co_await source->start(index);
  if (!*alive || source != source_) co_return;
  // A start cut short by a later one (a quick second switch) is no failure.
  if (!started && started.error().kind != ErrorKind::Transient) cameraFailed_ = true;
  emit changed();
}

void ImeiScanState::toggleTorch() {
  if (!torchSupported()) return;
  source_->setTorch(!source_->torchOn());
  emit changed();
}

void ImeiScanState::switchCamera() {
  if (!canSwitchCamera() || done_) return;
  // Wraps round at the end: with two cameras, index 1 goes to (1 + 1) % 2 = 0.
  detach(startCamera((cameraIndex_ + 1) % source_->cameras().size()));
}

void ImeiScanState::close() {
  if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop();
}

void ImeiScanState::detect(const QStringList& rawValues) {
  std::vector<ScannedBarcode> capture;
  for (const QString& value : rawValues) {
    capture.push_back({value.isNull() ? std::nullopt : std::optional<std::string>(value.toStdString())});
  }
  detectCapture(capture);
}

void ImeiScanState::detectCapture(const std::vector<ScannedBarcode>& capture) {
  if (done_) return;
  for (const ScannedBarcode& barcode : capture) {
    if (!barcode.rawValue) continue;
    const QString trimmed = QString::fromStdString(*barcode.rawValue).trimmed();
    if (trimmed.isEmpty()) continue;
    if (const std::optional<std::string> imei = imeiFromScannedValue(*barcode.rawValue)) {
      // Set before the signals and the pop, so a capture arriving from within them is ignored.
      done_ = true;
      design::haptics().perform(design::HapticKind::medium);
      emit changed();
      const QString result = QString::fromStdString(*imei);
      emit imeiRead(result);
      if (Navigator* nav = ServiceRegistry::current().find<Navigator>()) nav->pop(QVariant(result));
      return;
    }
    // Later barcodes of the capture are still tried; if none holds an IMEI, the last non-blank
    // value is the one shown.
    rejected_ = trimmed;
    emit changed();
  }
}

void ImeiScanState::onFrame() {
  if (!sink_ || done_ || reading_) return;
  const TimePoint now = clock().now();
  if (lastRead_ && now - *lastRead_ < kFrameInterval) return;
  extras::Extras* module = extras::extras();
  QImage frame = module ? module->videoFrame(sink_.data()) : QImage();
  if (frame.isNull()) return;
  // Noted only for a frame that was obtained, so an empty one does not use up the interval.
  lastRead_ = now;
  offerFrame(imei_scan_state_detail::readablePicture(std::move(frame)));
}

void ImeiScanState::offerFrame(const QImage& frame) {
  if (done_ || reading_ || frame.isNull()) return;
  reading_ = true;
  // The reader runs on the thread pool; its answer comes back through a
  // relay object of the UI thread that the pool's task keeps alive, and is
  // dropped when this state has gone in between.
  std::shared_ptr<QObject> relay(new QObject, [](QObject* o) { o->deleteLater(); });
  const std::shared_ptr<bool> alive = alive_;
  QThreadPool::globalInstance()->start([this, relay, alive, frame] {
    std::vector<ScannedBarcode> capture = readBarcodes(frame);
    QMetaObject::invokeMethod(
        relay.get(),
        [this, alive, capture = std::move(capture)] {
          if (!*alive) return;
          // Cleared before the comparison below; otherwise a repeated capture would block all
          // later reads.
          reading_ = false;
          QStringList values;
          for (const ScannedBarcode& b : capture) values << (b.rawValue ? QString::fromStdString(*b.rawValue) : QString());
          // The same barcodes held still in front of the camera are reported once.
          if (values == lastCapture_) return;
          // An empty capture is remembered too, so a barcode that leaves the picture and returns
          // is reported again.
          lastCapture_ = values;
          detectCapture(capture);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace qiro::inventory

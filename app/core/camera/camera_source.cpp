/*
 * Chooses where a camera session comes from and interprets camera lists and errors for the
 * screens. A registered provider comes first, then the extras module; without either, the session
 * lists no cameras, and its start and capture fail at once.
 */
#include "core/camera/camera_source.h"

#include "core/di/service_registry.h"
#include "core/extras/extras.h"
#include "core/utils/task.h"

namespace qiro {

namespace camera_source_detail {

// What a session is without the extras module: a machine without cameras.
class NoCameraSource final : public CameraSource {
 public:
  std::vector<CameraInfo> cameras() const override { return {}; }
  Task<Result<>> start(std::size_t) override { co_return fail(ErrorKind::NotFound, "no camera"); }
  void stop() override {}
  bool active() const override { return false; }
  void setVideoSink(QObject*) override {}
  Task<Result<std::string>> capture(std::string) override {
    co_return fail(ErrorKind::Permanent, "the camera is not running");
  }
  bool torchSupported() const override { return false; }
  void setTorch(bool) override {}
  bool torchOn() const override { return false; }
};

}  // namespace camera_source_detail

std::shared_ptr<CameraSource> openCameraSource() {
  // Asked before the extras module, so a fake put in the registry wins even on a machine with real
  // cameras.
  if (CameraProvider* provider = ServiceRegistry::current().find<CameraProvider>()) return provider->open();
  // The platform's cameras (Qt Multimedia) live in the extras module.
  if (extras::Extras* module = extras::extras()) return module->openCamera();
  return std::make_shared<camera_source_detail::NoCameraSource>();
}

// For cameras facing front, back, back the result is 1. An empty list gives 0, which is no valid
// index, so start() has to refuse it.
std::size_t preferredBackCamera(const std::vector<CameraInfo>& cameras) {
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (cameras[i].facing == CameraFacing::Back) return i;
  }
  return 0;
}

bool cameraAccessRefused(const Error& error) { return error.kind == ErrorKind::Authentication; }

}  // namespace qiro

#include "core/camera/camera_source.h"

#include "core/camera/qt_camera_source.h"
#include "core/di/service_registry.h"

namespace qiro {

std::shared_ptr<CameraSource> openCameraSource() {
  if (CameraProvider* provider = ServiceRegistry::current().find<CameraProvider>()) return provider->open();
  return std::make_shared<QtCameraSource>();
}

std::size_t preferredBackCamera(const std::vector<CameraInfo>& cameras) {
  for (std::size_t i = 0; i < cameras.size(); ++i) {
    if (cameras[i].facing == CameraFacing::Back) return i;
  }
  return 0;
}

bool cameraAccessRefused(const Error& error) { return error.kind == ErrorKind::Authentication; }

}  // namespace qiro

#pragma once
// The platform's cameras through Qt Multimedia (QCamera in a
// QMediaCaptureSession, stills through QImageCapture as JPEG; GStreamer on
// Linux). The Qt Multimedia objects stay behind a private part so that this
// header pulls in none of that library.
#include <memory>

#include "core/camera/camera_source.h"

namespace qiro {

class QtCameraSource final : public CameraSource {
 public:
  QtCameraSource();
  ~QtCameraSource() override;

  std::vector<CameraInfo> cameras() const override;
  Task<Result<>> start(std::size_t index) override;
  void stop() override;
  bool active() const override;
  void setVideoSink(QObject* sink) override;
  Task<Result<std::string>> capture(std::string filePath) override;
  bool torchSupported() const override;
  void setTorch(bool on) override;
  bool torchOn() const override;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace qiro

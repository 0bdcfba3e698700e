#pragma once
// One camera session: the machine's cameras with the way each faces, one of
// them started at a time, its preview frames delivered to a video sink, a
// still picture written to a JPEG file, and the torch where the camera has one.
//
// Failures travel as the one result type, their kind saying what happened:
//   NotFound        no camera, or an index outside `cameras()`
//   Authentication  the platform refused access to the camera
//   Unavailable     the camera could not be started (busy, gone, driver fault)
//   Permanent       a picture could not be taken or written
//   Transient       the camera was stopped while the operation waited
// Screens branch on these kinds only (see cameraAccessRefused).
//
// Every call is made on the UI thread. An operation still waiting when the
// session is stopped or destroyed completes then with a Transient failure,
// so a screen that closes never leaves a waiting task behind. A screen keeps
// its session in a shared pointer and holds a copy across each await.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "core/error/result.h"
#include "core/utils/task_fwd.h"

class QObject;

namespace qiro {

enum class CameraFacing { Back, Front, Unspecified };

struct CameraInfo {
  std::string id;           // the platform's device id
  std::string description;  // a name fit to show
  CameraFacing facing = CameraFacing::Unspecified;
  bool operator==(const CameraInfo&) const = default;
};

class CameraSource {
 public:
  virtual ~CameraSource() = default;

  // The cameras of the machine, in the platform's order (read when the
  // session was made).
  virtual std::vector<CameraInfo> cameras() const = 0;
  // Starts camera `index`, stopping the one running first; completes when
  // it delivers frames or has failed.
  virtual Task<Result<>> start(std::size_t index) = 0;
  // Stops the running camera (nothing when none runs).
  virtual void stop() = 0;
  virtual bool active() const = 0;
  // Where preview frames go: a video sink (a VideoOutput's videoSink); null,
  // or any other object, delivers none. Kept across starts.
  virtual void setVideoSink(QObject* sink) = 0;
  // Takes a picture with the running camera and writes it as JPEG to
  // `filePath`; completes with the path written.
  virtual Task<Result<std::string>> capture(std::string filePath) = 0;
  // Whether the running camera has a torch, and switching it.
  virtual bool torchSupported() const = 0;
  virtual void setTorch(bool on) = 0;
  virtual bool torchOn() const = 0;
};

// Makes camera sessions. The one in force comes from the service registry
// (tests and screenshots put a fake there); without one, sessions use the
// platform's cameras through Qt Multimedia.
class CameraProvider {
 public:
  virtual ~CameraProvider() = default;
  virtual std::shared_ptr<CameraSource> open() = 0;
};

// A session from the provider in force.
std::shared_ptr<CameraSource> openCameraSource();

// The index of the first camera facing back, else 0 (also for no camera).
std::size_t preferredBackCamera(const std::vector<CameraInfo>& cameras);

// Whether a failure is the platform's refusal of access to the camera.
bool cameraAccessRefused(const Error& error);

}  // namespace qiro

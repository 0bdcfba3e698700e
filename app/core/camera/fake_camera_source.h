#pragma once
// Cameras for tests and screenshots: a made-up set of cameras (none, one
// facing front, a back and a front one, ...), a still picture delivered as
// the preview frame on every start, and starts or captures that fail on
// demand. A FakeCameraProvider put in force with ScopedService<CameraProvider>
// hands every screen a session over its setup and keeps the last one made.
//
// With `holdStarts` or `holdCaptures` set, an operation waits until the test
// settles it (settleStart / settleCapture), so a test can close a screen
// while it waits.
#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/camera/camera_source.h"

namespace qiro {

template <class T>
class Completion;

struct FakeCameraSetup {
  std::vector<CameraInfo> cameras;
  QImage stillFrame;                        // the preview frame; none when null
  std::optional<Error> startFailure;        // every start fails with it
  std::optional<Error> captureFailure;      // every capture fails with it
  bool torch = false;                       // the cameras have a torch
  bool holdStarts = false;
  bool holdCaptures = false;

  static FakeCameraSetup none();
  static FakeCameraSetup frontOnly();
  static FakeCameraSetup backAndFront();
  static QImage testFrame();  // a plain picture fit for a preview
};

class FakeCameraSource final : public CameraSource {
 public:
  explicit FakeCameraSource(FakeCameraSetup setup);
  ~FakeCameraSource() override;

  std::vector<CameraInfo> cameras() const override { return setup_.cameras; }
  Task<Result<>> start(std::size_t index) override;
  void stop() override;
  bool active() const override { return running_.has_value(); }
  void setVideoSink(QObject* sink) override;
  Task<Result<std::string>> capture(std::string filePath) override;
  bool torchSupported() const override { return setup_.torch && running_.has_value(); }
  void setTorch(bool on) override;
  bool torchOn() const override { return torch_; }

  // Delivers `frame` to the video sink as the running camera's next frame.
  void pushFrame(const QImage& frame);
  // Completes a held start or capture (nothing when none waits); a
  // capture settled with success goes on to write its picture.
  void settleStart(Result<> outcome = {});
  void settleCapture(Result<std::string> outcome);

  // What the session was asked to do.
  std::optional<std::size_t> running() const { return running_; }
  std::vector<std::size_t> starts;  // every index asked, in order
  int stops = 0;
  int captures = 0;
  bool startWaiting() const;
  bool captureWaiting() const;

 private:
  FakeCameraSetup setup_;
  std::optional<std::size_t> running_;
  bool torch_ = false;
  struct Guard;  // the video sink, watched for its destruction
  std::unique_ptr<Guard> guard_;
  std::unique_ptr<Completion<Result<>>> pendingStart_;
  std::unique_ptr<Completion<Result<std::string>>> pendingCapture_;
};

class FakeCameraProvider final : public CameraProvider {
 public:
  explicit FakeCameraProvider(FakeCameraSetup setup = FakeCameraSetup::backAndFront()) : setup(std::move(setup)) {}
  std::shared_ptr<CameraSource> open() override;

  FakeCameraSetup setup;                  // what later sessions get
  std::weak_ptr<FakeCameraSource> last;   // the last session made
  int opened = 0;
};

}  // namespace qiro

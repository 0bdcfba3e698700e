// The camera layer: choosing the back camera, the fake's sessions as the
// screens meet them (frames, stills, failures, operations held and then
// abandoned), and the platform implementation on a machine without cameras.
#include <gtest/gtest.h>

#include <QImage>
#include <QVideoFrame>
#include <QVideoSink>

#include "core/camera/fake_camera_source.h"
#include "core/di/service_registry.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// The result is an index into the list, and 0 is also the fallback. An empty list gives 0 as well,
// so a caller must check for cameras before using the index.
TEST(CameraChoice, PrefersTheFirstCameraFacingBack) {
  const CameraInfo front{"f", "Front", CameraFacing::Front};
  const CameraInfo back{"b", "Back", CameraFacing::Back};
  const CameraInfo other{"o", "USB", CameraFacing::Unspecified};
  struct Case {
    const char* name;
    std::vector<CameraInfo> cameras;
    std::size_t expected;
  };
  // In "two backs" the expected 1 is the first of two equal candidates behind a USB camera, so
  // neither position 0 nor the last match would pass.
  const std::vector<Case> cases{
      {"no camera", {}, 0},
      {"front only", {front}, 0},
      {"front then back", {front, back}, 1},
      {"two backs", {other, back, back}, 1},
      {"none facing back", {other, front}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(preferredBackCamera(c.cameras), c.expected) << c.name;
}

// Every other kind listed must read as false, so that a missing or busy camera is not reported as
// a refused permission.
TEST(CameraChoice, OnlyAnAccessRefusalReadsAsOne) {
  EXPECT_TRUE(cameraAccessRefused(Error{ErrorKind::Authentication, "denied"}));
  for (ErrorKind kind : {ErrorKind::Unavailable, ErrorKind::NotFound, ErrorKind::Permanent, ErrorKind::Transient}) {
    EXPECT_FALSE(cameraAccessRefused(Error{kind, "x"}));
  }
}

TEST(FakeCamera, StartDeliversTheStillFrameToTheSink) {
  FakeCameraSource source(FakeCameraSetup::backAndFront());
  QVideoSink sink;
  source.setVideoSink(&sink);
  ASSERT_TRUE(test::run(source.start(1)));
  EXPECT_TRUE(source.active());
  EXPECT_EQ(source.running(), 1u);
  const QImage shown = sink.videoFrame().toImage();
  EXPECT_EQ(shown.size(), QSize(640, 480));

  // The second frame differs from the first in both size and colour, so the pixel check cannot
  // pass on the still that start already delivered.
  QImage red(32, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  source.pushFrame(red);
  EXPECT_EQ(sink.videoFrame().toImage().pixelColor(3, 3), QColor(Qt::red));
}

// Stopping ends both the torch and its availability: the torch is lit first, so that torchOn
// turning false is a real change.
TEST(FakeCamera, AStoppedCameraDeliversNoFrameAndLosesItsTorch) {
  FakeCameraSource source(FakeCameraSetup::backAndFront());
  QVideoSink sink;
  source.setVideoSink(&sink);
  ASSERT_TRUE(test::run(source.start(0)));
  source.setTorch(true);
  EXPECT_TRUE(source.torchOn());
  source.stop();
  EXPECT_FALSE(source.torchOn());
  EXPECT_FALSE(source.torchSupported());
  // A sink keeps the last frame it was given. Without this reset the still from start would remain
  // valid and the final check would say nothing about pushFrame.
  sink.setVideoFrame({});
  source.pushFrame(FakeCameraSetup::testFrame());
  EXPECT_FALSE(sink.videoFrame().isValid());
}

TEST(FakeCamera, FailuresOnDemand) {
  {
    // With no cameras in the setup even index 0 is out of range, and the start fails with NotFound
    // instead of touching a list entry.
    FakeCameraSource source(FakeCameraSetup::none());
    const Result<> started = test::run(source.start(0));
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error().kind, ErrorKind::NotFound);
  }
  {
    FakeCameraSetup setup = FakeCameraSetup::frontOnly();
    // The failure goes into the setup before the source is built from it. The front camera does
    // exist here, so the error can come from nowhere but this field.
    setup.startFailure = Error{ErrorKind::Authentication, "denied"};
    FakeCameraSource source(setup);
    const Result<> started = test::run(source.start(0));
    ASSERT_FALSE(started);
    EXPECT_TRUE(cameraAccessRefused(started.error()));
    EXPECT_FALSE(source.active());
  }
  {
    FakeCameraSetup setup = FakeCameraSetup::frontOnly();
    // A capture failure leaves start working, so a session can be running and still fail to take a
    // photo. The failed capture must leave no file at the requested path.
    setup.captureFailure = Error{ErrorKind::Permanent, "sensor"};
    FakeCameraSource source(setup);
    ASSERT_TRUE(test::run(source.start(0)));
    test::TempDir dir;
    const auto shot = test::run(source.capture((dir.path() / "x.jpg").string()));
    ASSERT_FALSE(shot);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.jpg"));
  }
}

// The same path is tried before and after start, so the running session is the one thing that
// turns the failure into a success. The result carries the path that was written.
TEST(FakeCamera, CaptureWritesAJpegOnlyWhileRunning) {
  FakeCameraSource source(FakeCameraSetup::frontOnly());
  test::TempDir dir;
  const std::string path = (dir.path() / "photo.jpg").string();
  EXPECT_FALSE(test::run(source.capture(path)));
  ASSERT_TRUE(test::run(source.start(0)));
  const auto shot = test::run(source.capture(path));
  ASSERT_TRUE(shot);
  EXPECT_EQ(*shot, path);
  QImage written;
  // Naming the format makes Qt decode the file as JPEG, so the check is on the content and not on
  // the .jpg ending.
  ASSERT_TRUE(written.load(QString::fromStdString(path), "JPEG"));
  EXPECT_EQ(written.size(), QSize(640, 480));
}

// A stop (a screen closing, the application going inactive) must complete
// whatever waits, or the waiting screen's task would hang for ever.
TEST(FakeCamera, StopCompletesHeldOperations) {
  FakeCameraSetup setup = FakeCameraSetup::backAndFront();
  // With this flag a start suspends until settleStart or stop completes it, which lets the test
  // look at the state in between.
  setup.holdStarts = true;
  auto source = std::make_shared<FakeCameraSource>(setup);
  std::optional<Result<>> outcome;
  // The lambda captures nothing and takes the source by value, because a coroutine keeps its
  // parameters in its own frame but not the lambda's captures. The outcome is a reference, so it
  // must outlive the task.
  auto waitStart = [](std::shared_ptr<FakeCameraSource> s, std::optional<Result<>>& out) -> Task<> {
    out = co_await s->start(1);
  };
  detach(waitStart(source, outcome));
  EXPECT_TRUE(source->startWaiting());
  EXPECT_FALSE(outcome);
  source->stop();
  // Two layers are tested here: the optional says whether the task finished at all, and the Result
  // inside it says whether the start succeeded.
  ASSERT_TRUE(outcome);
  ASSERT_FALSE(*outcome);
  // Transient keeps an abandoned start apart from a refused access or a missing camera.
  EXPECT_EQ(outcome->error().kind, ErrorKind::Transient);
  EXPECT_FALSE(source->active());

  // Without the reset the failure from the first round would still fill the optional. Starts are
  // still held, so the second one needs settleStart, and it shows that a stopped source can be
  // started again.
  outcome.reset();
  detach(waitStart(source, outcome));
  source->settleStart();
  ASSERT_TRUE(outcome);
  EXPECT_TRUE(*outcome);
  EXPECT_EQ(source->running(), 1u);
}

TEST(FakeCamera, ProviderInForceHandsOutSessions) {
  FakeCameraProvider provider(FakeCameraSetup::frontOnly());
  // While this object lives, openCameraSource asks the fake provider for sessions, so the provider
  // must be declared first and outlive it.
  ScopedService<CameraProvider> inForce(provider);
  std::shared_ptr<CameraSource> session = openCameraSource();
  EXPECT_EQ(provider.opened, 1);
  // The provider's record of its last session is a weak pointer, so it has to be locked to compare
  // it with the session held here.
  EXPECT_EQ(provider.last.lock(), session);
  ASSERT_EQ(session->cameras().size(), 1u);
  EXPECT_EQ(session->cameras()[0].facing, CameraFacing::Front);
}

// The platform's cameras, from the module that holds them.
TEST(PlatformCamera, WithoutCamerasAStartIsNotFound) {
  const std::shared_ptr<CameraSource> session = openCameraSource();
  CameraSource& source = *session;
  // On a machine with a camera, start(0) could open the real device, so the test is skipped there
  // and not failed.
  if (!source.cameras().empty()) GTEST_SKIP() << "this machine has a camera";
  const Result<> started = test::run(source.start(0));
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error().kind, ErrorKind::NotFound);
  EXPECT_FALSE(source.active());
  test::TempDir dir;
  EXPECT_FALSE(test::run(source.capture((dir.path() / "x.jpg").string())));
}

}  // namespace
}  // namespace qiro

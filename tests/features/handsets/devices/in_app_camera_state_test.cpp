// The in-app camera page over the fake cameras: which camera starts, the
// failures shown in place of the preview, taking, retaking and using a
// picture, switching, and the camera released while the application is
// inactive.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "core/camera/fake_camera_source.h"
#include "core/router/recording_navigator.h"
#include "features/handsets/presentation/camera/in_app_camera_state.h"
#include "support/test_support.h"

namespace qiro::inventory {
namespace {

using testing::RecordingNavigator;

// Runs the in-app camera page's state against fake cameras, from start through capture to the
// picture handed back. The fake normally answers at once, so a test can check the result on the
// next line; the hold flags keep a start or a capture pending until the test settles it. A test
// that needs another camera list, a failure or a hold changes the provider's setup before it
// starts the state. The outcome is read from the state, from the fake source's counters and from
// the pops recorded by the navigator.
class InAppCameraTest : public ::testing::Test {
 protected:
  // Filters the navigator's record down to pops, in call order, so other navigation does not
  // disturb the counts.
  std::vector<QVariant> pops() const {
    std::vector<QVariant> out;
    for (const auto& call : nav.calls()) {
      if (call.kind == RecordingNavigator::Kind::pop) out.push_back(call.value);
    }
    return out;
  }
  // Takes shared ownership of the source most recently made by the provider. A caller that stores
  // the result keeps the source alive after the state is gone, while calling again reads whichever
  // source is the latest.
  std::shared_ptr<FakeCameraSource> camera() const { return cameras.last.lock(); }

  RecordingNavigator nav;
  ScopedService<Navigator> scopedNav{nav};
  FakeCameraProvider cameras{FakeCameraSetup::backAndFront()};
  ScopedService<CameraProvider> scopedCameras{cameras};
};

// The expected number is an index into the fake's list: the back camera is at 1 when both exist,
// and a lone front camera is at 0. Switching needs a second camera to go to.
TEST_F(InAppCameraTest, StartsTheBackCameraElseTheFirst) {
  struct Case {
    const char* name;
    FakeCameraSetup setup;
    std::size_t started;
    bool canSwitch;
  };
  const std::vector<Case> cases{
      {"back and front", FakeCameraSetup::backAndFront(), 1, true},
      {"front only", FakeCameraSetup::frontOnly(), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cameras.setup = c.setup;
    InAppCameraState state;
    state.start();
    EXPECT_TRUE(state.ready());
    EXPECT_TRUE(state.errorText().isEmpty());
    EXPECT_EQ(camera()->running(), c.started);
    EXPECT_EQ(state.canSwitchCamera(), c.canSwitch);
  }
}

// An Authentication failure gets the permission text, while the Unavailable one gets the general
// text. In all three cases the state is not ready, so a shutter press must not reach the camera.
TEST_F(InAppCameraTest, FailuresShowInPlaceOfThePreviewAndTheShutterDoesNothing) {
  FakeCameraSetup refused = FakeCameraSetup::frontOnly();
  refused.startFailure = Error{ErrorKind::Authentication, "denied"};
  FakeCameraSetup broken = FakeCameraSetup::backAndFront();
  broken.startFailure = Error{ErrorKind::Unavailable, "busy"};
  struct Case {
    const char* name;
    FakeCameraSetup setup;
    const char* text;
  };
  const std::vector<Case> cases{
      {"no camera", FakeCameraSetup::none(), "No camera found on this device."},
      {"access refused", refused, "Camera permission denied. Please allow camera access in Settings."},
      {"start failed", broken, "Could not start camera."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cameras.setup = c.setup;
    InAppCameraState state;
    state.start();
    EXPECT_EQ(state.errorText(), c.text);
    EXPECT_FALSE(state.ready());
    state.capture();
    EXPECT_EQ(camera()->captures, 0);
    EXPECT_TRUE(state.capturedFile().isEmpty());
    // The error stays through the application's comings and goings.
    state.applicationActive(false);
    state.applicationActive(true);
    // Coming back to the foreground must not clear the message, even though a working camera is
    // started again at that point.
    EXPECT_EQ(state.errorText(), c.text);
  }
}

TEST_F(InAppCameraTest, TakesRetakesAndUsesAPicture) {
  InAppCameraState state;
  state.start();
  state.capture();
  const QString first = state.capturedFile();
  ASSERT_FALSE(first.isEmpty());
  EXPECT_FALSE(state.capturing());
  // Loading the file as JPEG proves that a decodable picture was written, not just that a path was
  // set.
  EXPECT_FALSE(QImage(first, "JPEG").isNull());
  EXPECT_TRUE(state.capturedUrl().startsWith("file://"));

  state.retake();
  EXPECT_TRUE(state.capturedFile().isEmpty());
  EXPECT_TRUE(state.ready());  // the running camera is kept
  // Still a single start after the retake, so the preview returns without the delay of opening the
  // camera again.
  EXPECT_EQ(camera()->starts.size(), 1u);

  state.capture();
  const QString second = state.capturedFile();
  ASSERT_FALSE(second.isEmpty());
  // Each picture gets its own path, so a retake cannot overwrite a file that something still
  // refers to.
  EXPECT_NE(second, first);
  state.usePhoto();
  ASSERT_EQ(pops().size(), 1u);
  EXPECT_EQ(pops()[0].toString(), second);
  // The pictures are real files on disk, so the test clears them up itself.
  std::filesystem::remove(first.toStdString());
  std::filesystem::remove(second.toStdString());
}

// Unlike a failed start, a failed capture leaves no error text, because that text would take the
// place of a preview that still works.
TEST_F(InAppCameraTest, AFailedCaptureOnlyReturnsToTheShutter) {
  cameras.setup.captureFailure = Error{ErrorKind::Permanent, "sensor"};
  InAppCameraState state;
  state.start();
  state.capture();
  EXPECT_FALSE(state.capturing());
  EXPECT_TRUE(state.capturedFile().isEmpty());
  EXPECT_TRUE(state.errorText().isEmpty());
  EXPECT_TRUE(state.ready());
}

// Holding the capture keeps the first press unfinished while the second arrives. The camera must
// count one capture, and settling it ends the capturing state.
TEST_F(InAppCameraTest, ASecondShutterPressWhileCapturingIsIgnored) {
  cameras.setup.holdCaptures = true;
  InAppCameraState state;
  state.start();
  state.capture();
  EXPECT_TRUE(state.capturing());
  state.capture();
  EXPECT_EQ(camera()->captures, 1);
  camera()->settleCapture(std::string());
  EXPECT_FALSE(state.capturing());
  ASSERT_FALSE(state.capturedFile().isEmpty());
  std::filesystem::remove(state.capturedFile().toStdString());
}

// The next index wraps at the end of the list: with two cameras, 1 goes to 0 and then back to 1.
TEST_F(InAppCameraTest, SwitchingMovesToTheNextCameraAndWraps) {
  InAppCameraState state;
  state.start();
  EXPECT_EQ(state.cameraIndex(), 1);
  state.switchCamera();
  EXPECT_EQ(state.cameraIndex(), 0);
  EXPECT_EQ(camera()->running(), 0u);
  EXPECT_TRUE(state.ready());
  state.switchCamera();
  EXPECT_EQ(camera()->running(), 1u);
}

TEST_F(InAppCameraTest, SwitchingWaitsUntilTheCameraIsReady) {
  cameras.setup.holdStarts = true;
  InAppCameraState state;
  state.start();
  EXPECT_FALSE(state.ready());
  state.switchCamera();
  // The press made during the pending start is dropped, not queued: the only start requested is
  // still the one for index 1.
  EXPECT_EQ(camera()->starts, std::vector<std::size_t>{1});
  camera()->settleStart();
  EXPECT_TRUE(state.ready());
}

TEST_F(InAppCameraTest, InactiveReleasesTheCameraAndResumeStartsItAgain) {
  InAppCameraState state;
  state.start();
  state.switchCamera();  // now at index 0
  state.applicationActive(false);
  EXPECT_FALSE(state.ready());
  EXPECT_FALSE(camera()->active());
  state.applicationActive(true);
  EXPECT_TRUE(state.ready());
  EXPECT_EQ(camera()->running(), 0u);
  // The starts are the back camera, the switch to 0 and the resume at 0. Resuming keeps the camera
  // the user chose instead of picking the back one again.
  EXPECT_EQ(camera()->starts, (std::vector<std::size_t>{1, 0, 0}));
}

// Going inactive ends the pending start, and that must not show up as a camera error. The resume
// then asks for a start of its own, which is the one settled here.
TEST_F(InAppCameraTest, GoingInactiveWhileStartingLetsTheResumeDecide) {
  cameras.setup.holdStarts = true;
  InAppCameraState state;
  state.start();
  state.applicationActive(false);
  EXPECT_FALSE(camera()->startWaiting());
  EXPECT_TRUE(state.errorText().isEmpty());
  state.applicationActive(true);
  camera()->settleStart();
  EXPECT_TRUE(state.ready());
}

TEST_F(InAppCameraTest, ACloseWhileTheCameraStartsChangesNothingAfterwards) {
  cameras.setup.holdStarts = true;
  auto state = std::make_unique<InAppCameraState>();
  state->start();
  // Holding the source here lets the test inspect it after the state, which would otherwise
  // release it, has been destroyed.
  std::shared_ptr<FakeCameraSource> source = camera();
  ASSERT_TRUE(source->startWaiting());
  state->close();
  state.reset();  // the page goes: its session stops and the start completes
  EXPECT_FALSE(source->startWaiting());
  EXPECT_FALSE(source->active());
  // One pop, from close(), with an invalid value for no picture. The start that completes during
  // destruction must not add another.
  ASSERT_EQ(pops().size(), 1u);
  EXPECT_FALSE(pops()[0].isValid());
}

}  // namespace
}  // namespace qiro::inventory

// The IMEI scanner: what each capture does (the IMEI returned, the red box,
// values passed over), the frames of the camera read for barcodes, and the
// camera controls.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThreadPool>
#include <QVideoSink>

#include "core/camera/barcode_reader.h"
#include "core/camera/fake_camera_source.h"
#include "core/design/haptics.h"
#include "core/router/recording_navigator.h"
#include "features/handsets/presentation/camera/imei_scan_state.h"
#include "support/test_support.h"

namespace qiro::inventory {
namespace {

using testing::RecordingNavigator;

// Drives the IMEI scanner with captured texts and with barcode pictures, and watches what it
// returns. A capture that holds a valid IMEI ends the scan: the scanner pops its screen with the
// number and gives one haptic tick. Other values stay on screen as the rejected one while scanning
// goes on. The fixture puts a recording navigator, recording haptics and a fake camera provider in
// place of the real services, so a test reads the outcome from the recorded calls and the
// scanner's own state.
const QString kImei = QStringLiteral("356938035643809");
// Also passes the Luhn check: doubling every second digit and adding up the digits gives 52, and
// the final 8 makes 60, a multiple of ten.
const QString kOtherImei = QStringLiteral("490154203237518");

class ImeiScanTest : public ::testing::Test {
 protected:
  // The pops the scanner made, with their results.
  std::vector<QVariant> pops() const {
    std::vector<QVariant> out;
    for (const auto& call : nav.calls()) {
      if (call.kind == RecordingNavigator::Kind::pop) out.push_back(call.value);
    }
    return out;
  }

  // Each recorder is declared before the scoped object that installs it, so the installation is
  // undone before the recorder is destroyed.
  RecordingNavigator nav;
  ScopedService<Navigator> scopedNav{nav};
  design::RecordingHaptics haptics;
  design::ScopedHaptics scopedHaptics{haptics};
  FakeCameraProvider cameras{FakeCameraSetup::backAndFront()};
  ScopedService<CameraProvider> scopedCameras{cameras};
};

// The digits of a value are joined across separators and must then be exactly fifteen with a
// correct check digit. That is why "IMEI1: " fails: its 1 makes a run of sixteen. No fifteen-digit
// stretch is picked out of a longer run either. In a frame with several values the first valid one
// wins, yet a value refused before it is still recorded.
TEST_F(ImeiScanTest, EachCaptureReturnsTheFirstValidImeiOrShowsWhatItRejected) {
  struct Case {
    const char* name;
    QStringList capture;
    QString returned;  // empty: the screen stays
    QString rejected;
  };
  // A default QString is null, which differs from the empty and blank texts beside it in the
  // table.
  const QString nullValue;
  const std::vector<Case> cases{
      {"exactly an IMEI", {kImei}, kImei, ""},
      {"a label, a colon and the IMEI", {"IMEI: " + kImei}, kImei, ""},
      {"separators inside the digits", {"35-693803-564380-9"}, kImei, ""},
      {"a numbered label joins the run", {"IMEI1: " + kImei}, "", "IMEI1: " + kImei},
      {"sixteen digits", {kImei + "0"}, "", kImei + "0"},
      {"two IMEIs one after the other", {kImei + kOtherImei}, "", kImei + kOtherImei},
      {"a wrong check digit", {"356938035643808"}, "", "356938035643808"},
      {"the rejected value is trimmed", {"  SN R58N12  "}, "", "SN R58N12"},
      {"no IMEI first, then one in the same frame", {"8806094934257", kOtherImei}, kOtherImei, "8806094934257"},
      {"no value or a blank one is passed over", {nullValue, "   ", ""}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The navigator and haptics belong to the fixture and outlive each case, so earlier pops and
    // ticks would otherwise be counted again.
    nav.clearCalls();
    haptics.events.clear();
    ImeiScanState scan;
    scan.detect(c.capture);
    EXPECT_EQ(scan.rejectedValue(), c.rejected);
    if (c.returned.isEmpty()) {
      EXPECT_FALSE(scan.done());
      EXPECT_TRUE(pops().empty());
      EXPECT_TRUE(haptics.events.empty());
    } else {
      EXPECT_TRUE(scan.done());
      ASSERT_EQ(pops().size(), 1u);
      EXPECT_EQ(pops()[0].toString(), c.returned);
      EXPECT_EQ(haptics.events, std::vector<design::HapticKind>{design::HapticKind::medium});
    }
  }
}

// Once an IMEI has been returned, later captures are ignored altogether: no second pop, and not
// even the invalid text is recorded as rejected.
TEST_F(ImeiScanTest, OnlyTheFirstValidImeiIsReturned) {
  ImeiScanState scan;
  scan.detect({kImei});
  scan.detect({kOtherImei});
  scan.detect({"not an imei"});
  ASSERT_EQ(pops().size(), 1u);
  EXPECT_EQ(pops()[0].toString(), kImei);
  EXPECT_TRUE(scan.rejectedValue().isEmpty());
}

// Null values and empty captures leave the message alone, so it does not flicker away on frames
// without a barcode.
TEST_F(ImeiScanTest, ARejectedValueStaysUntilAnotherIsRejected) {
  ImeiScanState scan;
  scan.detect({"first"});
  scan.detect({QString()});
  scan.detect({});
  EXPECT_EQ(scan.rejectedValue(), "first");
  scan.detect({"second"});
  EXPECT_EQ(scan.rejectedValue(), "second");
}

TEST_F(ImeiScanTest, TheRedBoxNamesTheRejectedValueInTheScreensLanguage) {
  ImeiScanState scan;
  EXPECT_EQ(scan.rejectedText(), "");
  scan.detect({"SN R58N12"});
  EXPECT_EQ(scan.rejectedText(), "That barcode is not an IMEI (SN R58N12). Try the other barcode on the box.");
  QSignalSpy changed(&scan, &ImeiScanState::changed);
  scan.setFrench(true);
  // A language change has to signal, since the text is built from the current language and a bound
  // view would otherwise keep the old one.
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(scan.rejectedText(),
            QString::fromUtf8("Ce code-barres n'est pas un IMEI (SN R58N12). Essayez l'autre code sur la boîte."));
  // A value that looks like a placeholder is shown as read.
  scan.detect({"%1 %2"});
  EXPECT_EQ(scan.rejectedText(),
            QString::fromUtf8("Ce code-barres n'est pas un IMEI (%1 %2). Essayez l'autre code sur la boîte."));
}

TEST_F(ImeiScanTest, ACode128FrameFromTheCameraIsReadAndReturned) {
  QVideoSink sink;
  ImeiScanState scan;
  scan.setVideoSink(&sink);
  scan.start();
  // The provider's pointer does not own the source, so it is locked and checked before use.
  auto camera = cameras.last.lock();
  ASSERT_TRUE(camera);
  // Frames keep coming as from a camera; some are read, the others dropped.
  ASSERT_TRUE(test::spinUntil([&] {
    camera->pushFrame(code128Picture("SN R58N12ABCDE", 640, 200));
    return scan.hasRejected();
  }));
  EXPECT_EQ(scan.rejectedValue(), "SN R58N12ABCDE");

  // The same scanner goes on to read the IMEI, which shows that a rejection does not stop the
  // camera frames.
  ASSERT_TRUE(test::spinUntil([&] {
    camera->pushFrame(code128Picture(kImei.toStdString(), 640, 200));
    return scan.done();
  }));
  ASSERT_EQ(pops().size(), 1u);
  EXPECT_EQ(pops()[0].toString(), kImei);
}

TEST_F(ImeiScanTest, AScannerClosedWhileAFrameIsReadIgnoresTheAnswer) {
  QVideoSink sink;
  auto scan = std::make_unique<ImeiScanState>();
  scan->setVideoSink(&sink);
  scan->offerFrame(code128Picture(kImei.toStdString(), 640, 200));
  // The scanner is destroyed right after the frame is handed over, so the reading can finish with
  // nobody left to receive it.
  scan.reset();
  test::drainEvents();
  // Waiting for the pool lets the reading finish, and the second drain delivers whatever it
  // posted. Without both, the test could pass before the late answer arrived.
  QThreadPool::globalInstance()->waitForDone();
  test::drainEvents();
  EXPECT_TRUE(pops().empty());
}

TEST_F(ImeiScanTest, StartsTheBackCameraAndSwitchesAndLightsIt) {
  ImeiScanState scan;
  scan.start();
  auto camera = cameras.last.lock();
  ASSERT_TRUE(camera);
  EXPECT_EQ(camera->running(), 1u);  // the back camera is second in the fake's list
  EXPECT_TRUE(scan.canSwitchCamera());
  EXPECT_FALSE(scan.noCamera());

  EXPECT_TRUE(scan.torchSupported());
  scan.toggleTorch();
  EXPECT_TRUE(scan.torchOn());
  scan.toggleTorch();
  EXPECT_FALSE(scan.torchOn());

  // With two cameras the index goes from 1 to 0 and then wraps back to 1.
  scan.switchCamera();
  EXPECT_EQ(camera->running(), 0u);
  scan.switchCamera();
  EXPECT_EQ(camera->running(), 1u);
}

TEST_F(ImeiScanTest, WithoutACameraItSaysSoAndStillClosesByHand) {
  cameras.setup = FakeCameraSetup::none();
  ImeiScanState scan;
  scan.start();
  EXPECT_TRUE(scan.noCamera());
  EXPECT_FALSE(scan.canSwitchCamera());
  EXPECT_FALSE(scan.torchSupported());
  // With no camera, the torch and switch controls must be harmless to press.
  scan.toggleTorch();
  scan.switchCamera();
  scan.close();
  ASSERT_EQ(pops().size(), 1u);
  // Closing by hand pops an invalid QVariant, which the caller can tell apart from a returned
  // IMEI.
  EXPECT_FALSE(pops()[0].isValid());
}

// A camera that exists but will not start is reported separately from having none, so the two
// states must not overlap.
TEST_F(ImeiScanTest, ACameraThatFailsToStartIsShown) {
  cameras.setup.startFailure = Error{ErrorKind::Unavailable, "busy"};
  ImeiScanState scan;
  scan.start();
  EXPECT_TRUE(scan.cameraFailed());
  EXPECT_FALSE(scan.noCamera());
}

}  // namespace
}  // namespace qiro::inventory

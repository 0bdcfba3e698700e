/*
 * Checks when the receipt preview renders, which rendering it shows and what the sample receipt
 * contains. The timing tests replace the generator with a numbered fake: generation n returns its
 * number as text and the fake rasteriser draws a picture n pixels wide, so the width shown tells
 * which rendering won. They run on a fake clock, so a test sets inputs, advances the time and then
 * drains the event loop before it looks at the result. The document tests use the real generator
 * and rasteriser instead.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/utils/clock.h"
#include "core/utils/task.h"
#include "features/pos/pdf_reading.h"  // tests/features/pos
#include "features/settings/presentation/receipt_layout/receipt_preview_state.h"
#include "support/test_support.h"

namespace qiro::settings {
namespace {

using namespace std::chrono_literals;
using B = ReceiptBlock;

// A PNG whose width tells which rendering made it.
QByteArray pngOfWidth(int width) {
  QImage image(width, 10, QImage::Format_RGB32);
  image.fill(Qt::white);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

class ReceiptPreviewTest : public ::testing::Test {
 protected:
  // Each generation waits `waits[n]` on the fake clock (0 when not given)
  // and returns its number as the "PDF"; the rasteriser draws that many
  // pixels wide.
  ReceiptPreviewServices services() {
    ReceiptPreviewServices s;
    s.clock = &fake;
    // The generation outlives the closure when the preview goes first: the
    // fixture travels as an argument, kept in the coroutine's own frame.
    s.generate = [this](documents::ReceiptRequest request) { return generate(this, std::move(request)); };
    s.rasterise = [](const QByteArray& pdf) { return pngOfWidth(pdf.toInt()); };
    return s;
  }
  ReceiptPreviewInputs inputs(std::string header = "") {
    ReceiptPreviewInputs in;
    in.currencySymbol = "FCFA";
    in.headerText = std::move(header);
    in.storeName = "Boutique Akwa";
    return in;
  }
  int shownWidth(const ReceiptPreviewState& preview) const { return preview.picture().width(); }

  static Task<QByteArray> generate(ReceiptPreviewTest* self, documents::ReceiptRequest request) {
    // The number is fixed on entry, before any wait, so overlapping generations keep their own
    // numbers even when they finish in another order.
    const std::size_t n = self->requests.size();
    self->requests.push_back(std::move(request));
    const Millis wait = n < self->waits.size() ? self->waits[n] : Millis{0};
    // Without a wait the coroutine does not suspend here and finishes straight away.
    if (wait > Millis{0}) co_await self->fake.sleep(wait);
    if (self->failNext) {
      // Cleared on use, so one flag fails one generation. The failed one has already taken its
      // number, so the next successful picture is one pixel wider.
      self->failNext = false;
      throw std::runtime_error("no fonts");
    }
    co_return QByteArray::number(static_cast<int>(n + 1));
  }

  // Declared before the scope that refers to it, so the clock outlives its installation.
  FakeClock fake;
  ScopedClock scoped{fake};
  std::vector<documents::ReceiptRequest> requests;
  std::vector<Millis> waits;
  bool failNext = false;
};

TEST_F(ReceiptPreviewTest, TheFirstRenderIsImmediateAndLaterOnesWait220AfterTheLastChange) {
  ReceiptPreviewState preview(services(), nullptr);
  preview.setInputs(inputs());
  // No time passes, so a first rendering that waited for the delay would not have started.
  fake.advance(0ms);
  test::drainEvents();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(shownWidth(preview), 1);

  preview.setInputs(inputs("N"));
  fake.advance(100ms);
  preview.setInputs(inputs("NI"));  // typing restarts the wait
  // By now 319 ms have passed since "N" but only 219 ms since "NI", so nothing may start. The next
  // millisecond completes the 220.
  fake.advance(219ms);
  test::drainEvents();
  EXPECT_EQ(requests.size(), 1u);
  fake.advance(1ms);
  test::drainEvents();
  // Only "NI" was generated. The text in between never reached the generator.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].receiptTemplate.headerNote, std::optional<std::string>("NI"));
  EXPECT_EQ(shownWidth(preview), 2);
  EXPECT_FALSE(preview.rendering());
}

TEST_F(ReceiptPreviewTest, AnOlderRenderingFinishingLaterIsDropped) {
  // Counted from the "slow" input, rendering 2 starts at 220 ms and ends at 1220 ms. Rendering 3
  // starts at 440 ms and ends at 450 ms, so the older one finishes last.
  waits = {0ms, 1000ms, 10ms};
  ReceiptPreviewState preview(services(), nullptr);
  preview.setInputs(inputs());
  fake.advance(0ms);
  test::drainEvents();
  preview.setInputs(inputs("slow"));
  fake.advance(220ms);  // rendering 2 starts, waits 1 s
  preview.setInputs(inputs("fast"));
  fake.advance(230ms);  // rendering 3 starts and finishes first
  test::drainEvents();
  EXPECT_EQ(shownWidth(preview), 3);
  fake.advance(1000ms);  // rendering 2 ends now: stale
  test::drainEvents();
  EXPECT_EQ(shownWidth(preview), 3);
  EXPECT_FALSE(preview.rendering());
}

TEST_F(ReceiptPreviewTest, AFailureShowsTheErrorOnlyBeforeTheFirstPicture) {
  ReceiptPreviewState preview(services(), nullptr);
  failNext = true;
  preview.setInputs(inputs());
  fake.advance(0ms);
  test::drainEvents();
  EXPECT_TRUE(preview.failed());
  EXPECT_FALSE(preview.hasPicture());
  EXPECT_FALSE(preview.rendering());

  preview.setInputs(inputs("a"));
  fake.advance(220ms);
  test::drainEvents();
  EXPECT_FALSE(preview.failed());
  // The failed attempt was number 1, so this picture is 2 pixels wide. It also clears the error.
  EXPECT_EQ(shownWidth(preview), 2);

  failNext = true;
  preview.setInputs(inputs("b"));
  fake.advance(220ms);
  test::drainEvents();
  EXPECT_EQ(shownWidth(preview), 2);  // the last picture stays
  EXPECT_FALSE(preview.rendering());
}

// Destroys the preview while its generation is still asleep. Advancing the clock then resumes the
// coroutine, which must finish without touching the destroyed state.
TEST_F(ReceiptPreviewTest, NothingChangesAfterThePreviewIsGone) {
  waits = {500ms};
  auto preview = std::make_unique<ReceiptPreviewState>(services(), nullptr);
  preview->setInputs(inputs());
  fake.advance(0ms);
  preview.reset();
  fake.advance(500ms);
  test::drainEvents();
  EXPECT_EQ(requests.size(), 1u);
}

// The sample sale through the real generator and rasteriser.
class ReceiptPreviewDocumentTest : public ::testing::Test {
 protected:
  // The fonts are registered once for the suite, before the first document is generated.
  static void SetUpTestSuite() { test::registerBundledFonts(); }
  static QByteArray pdfOf(const ReceiptPreviewInputs& in) {
    return test::run(documents::ReceiptService().generateReceipt(ReceiptPreviewState::sampleRequest(in, DateTime::now())));
  }
};

TEST_F(ReceiptPreviewDocumentTest, TheSampleSaleAsTheLayoutPrintsIt) {
  ReceiptPreviewInputs in;
  in.currencySymbol = "FCFA";
  // A name of blanks counts as missing, so the receipt shows the placeholder in the chosen
  // language.
  in.storeName = "   ";
  in.headerText = "NIU M0123";
  in.layout = ReceiptTemplate::defaults().copyWith(
      {.blocks = std::vector<B>{B::storeDetails, B::items, B::itemIdentifiers, B::totals}, .paper = ReceiptPaper::mm58});
  const QByteArray pdf = pdfOf(in);
  const QString text = test::pdfText(pdf);
  EXPECT_TRUE(text.contains("Your shop"));
  EXPECT_TRUE(text.contains("NIU M0123"));
  EXPECT_TRUE(text.contains(ReceiptPreviewState::kSampleImei));
  EXPECT_TRUE(text.contains("Phone charger"));
  const test::PdfFacts facts = test::pdfFacts(pdf);
  ASSERT_EQ(facts.pages, 1);
  // The page is as wide as the paper: 58 mm / 25.4 * 72 is about 164.4 points.
  EXPECT_NEAR(facts.pageSizes[0].width(), 58 / 25.4 * 72, 1.0);

  // Without the identifiers block, no IMEI; in French, the French name.
  in.layout = in.layout.copyWith({.blocks = std::vector<B>{B::storeDetails, B::items, B::totals}});
  in.language = Language::french;
  const QString french = test::pdfText(pdfOf(in));
  EXPECT_FALSE(french.contains(ReceiptPreviewState::kSampleImei));
  EXPECT_TRUE(french.contains("Votre boutique"));

  // Page 1 at 108 dpi: 1.5 pixels per point.
  const QImage page = QImage::fromData(ReceiptPreviewState::rasterisePage(pdf), "PNG");
  // For the 58 mm page this is about 164.4 * 1.5, or 247 pixels.
  EXPECT_NEAR(page.width(), facts.pageSizes[0].width() * 1.5, 1.0);
  // Bytes that are no PDF must raise an error and not give an empty picture.
  EXPECT_THROW(ReceiptPreviewState::rasterisePage("not a pdf"), std::runtime_error);
}

// The Luhn check: every second digit is doubled and the sum of all digits must be a multiple of
// 10. With 15 digits, the odd indexes from the left are the ones to double, and the check digit at
// index 14 stays as it is.
TEST(ReceiptPreviewSampleTest, TheSampleImeiHasAValidCheckDigit) {
  const std::string imei = ReceiptPreviewState::kSampleImei;
  ASSERT_EQ(imei.size(), 15u);
  int sum = 0;
  for (std::size_t i = 0; i < imei.size(); ++i) {
    int d = imei[i] - '0';
    if (i % 2 == 1) {
      d *= 2;
      // Subtracting 9 equals adding the two digits of the doubled value: 7 becomes 14 and then 5.
      if (d > 9) d -= 9;
    }
    sum += d;
  }
  EXPECT_EQ(sum % 10, 0);
}

}  // namespace
}  // namespace qiro::settings

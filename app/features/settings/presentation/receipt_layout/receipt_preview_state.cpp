/*
 * Turns the editor's current inputs into a picture in steps: setInputs() stores them, schedule()
 * arms a single timer, and render() builds the sample request, awaits the PDF, rasterises its
 * first page and publishes the result through changed(). Two values guard the wait inside
 * render(): alive_ tells a resumed rendering whether the object still exists, and started_ tells
 * it whether a newer one has begun. The generator and the rasteriser can each be replaced through
 * the services.
 */
#include "features/settings/presentation/receipt_layout/receipt_preview_state.h"

#include <QBuffer>
#include <QSize>

#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/services/pdf_print.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/settings/presentation/receipt_layout/receipt_template_state.h"

namespace qiro::settings {

namespace receipt_preview_detail {

// The line total is derived here, so two pieces at 1000 give 2000. The sale id must stay equal to
// the one sampleRequest() puts on the receipt.
LocalSaleItem sampleItem(const char* id, const char* productId, const char* name, std::int64_t quantity,
                         std::int64_t unitPrice, std::int64_t costPrice) {
  LocalSaleItem item;
  item.id = id;
  item.saleId = "PREVIEW-0001";
  item.productId = productId;
  item.productName = name;
  item.quantity = quantity;
  item.unitPrice = unitPrice;
  item.costPrice = costPrice;
  item.totalPrice = quantity * unitPrice;
  item.itemType = "product";
  return item;
}

}  // namespace receipt_preview_detail

ReceiptPreviewState::ReceiptPreviewState(QObject* parent) : ReceiptPreviewState(ReceiptPreviewServices{}, parent) {}

ReceiptPreviewState::ReceiptPreviewState(ReceiptPreviewServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

ReceiptPreviewState::~ReceiptPreviewState() {
  *alive_ = false;
  // The timer's callback holds this, so a pending one must not fire after destruction; renderings
  // already waiting are stopped by alive_ instead.
  timer_.cancel();
}

Clock& ReceiptPreviewState::timerClock() const { return services_.clock ? *services_.clock : clock(); }

void ReceiptPreviewState::setEditor(QObject* editor) {
  if (editor == editor_) return;
  // The former editor must be let go first, or its changes would go on overwriting the inputs of
  // the new one. With null or an object of another type nothing is followed, and the last inputs
  // and picture stay.
  if (editorConnection_) disconnect(editorConnection_);
  editor_ = editor;
  emit editorChanged();
  auto* layout = qobject_cast<ReceiptTemplateState*>(editor);
  if (!layout) return;
  editorConnection_ = connect(layout, &ReceiptTemplateState::previewInputsChanged, this,
                              [this, layout] { setInputs(layout->previewInputs()); });
  // The signal reports only later changes, so the present inputs are fetched once by hand.
  setInputs(layout->previewInputs());
}

void ReceiptPreviewState::setInputs(ReceiptPreviewInputs inputs) {
  const bool first = !inputs_.has_value();
  inputs_ = std::move(inputs);
  schedule(first);
}

void ReceiptPreviewState::schedule(bool immediate) {
  timer_.cancel();
  // render() reads inputs_ when it starts, so a burst of edits is drawn once with the last values:
  // changes at 0, 100 and 200 ms give one rendering at 420 ms.
  timer_ = timerClock().singleShot(immediate ? Millis{0} : kDelay, [this] { detach(render()); });
}

documents::ReceiptRequest ReceiptPreviewState::sampleRequest(const ReceiptPreviewInputs& inputs, DateTime now) {
  using receipt_preview_detail::sampleItem;
  const bool french = inputs.language == Language::french;
  documents::ReceiptRequest r;
  r.items = {
      sampleItem("i1", "p1", french ? "Chargeur de téléphone" : "Phone charger", 1, 7500, 5000),
      sampleItem("i2", "p2", french ? "Protection d'écran" : "Screen protector", 2, 1000, 600),
  };
  // The totals are written by hand and must agree with the two items: 7500 + 2 × 1000 = 9500, less
  // 500 is 9000. A changed price or quantity has to be carried through here.
  r.subtotal = 9500;
  r.discountAmount = 500;
  r.grandTotal = 9000;
  r.balanceDue = 0;
  r.receiptNumber = "PREVIEW-0001";
  r.saleId = "PREVIEW-0001";
  r.recordedAt = now;
  r.paymentMethod = "CASH";
  r.warrantyText = french ? "3 mois" : "3 months";
  r.servedBy = "Brenda";
  r.customerName = "Marie Fotso";
  r.customerPhone = "+237 677 12 34 56";
  r.customerAddress = inputs.storeCity;
  // The key has to match the product id of the first item, "p1".
  r.identifiers = {{"p1", kSampleImei}};
  const std::string name = text::trimmed(inputs.storeName.value_or(""));
  r.storeName = !name.empty() ? name : (french ? "Votre boutique" : "Your shop");
  r.storeAddress = inputs.storeCity;
  r.storePhone = inputs.storePhone;
  r.currencySymbol = inputs.currencySymbol;
  r.languageCode = french ? "fr" : "en";
  ReceiptTemplate::Changes notes;
  // The notes come from the typed text and replace those inside the layout, so typing shows before
  // anything is saved.
  notes.headerNote = inputs.headerText;
  notes.footerNote = inputs.footerText;
  r.receiptTemplate = inputs.layout.copyWith(std::move(notes));
  return r;
}

QByteArray ReceiptPreviewState::rasterisePage(const QByteArray& pdf) {
  PdfPrintJob job(pdf, QStringLiteral("preview"));
  if (!job.isValid() || job.pageCount() < 1) throw std::runtime_error("the preview is not a readable PDF");
  const QSizeF points = job.pageSize(0);
  // PDF sizes are in points, 72 to the inch, so 108 dpi scales by 1.5: a page of 595 × 842 points
  // becomes 893 × 1263 pixels, as lround takes 892.5 up.
  const QSize pixels(static_cast<int>(std::lround(points.width() * kDpi / 72.0)),
                     static_cast<int>(std::lround(points.height() * kDpi / 72.0)));
  if (pixels.isEmpty()) throw std::runtime_error("the preview page is empty");
  const QImage image = job.renderPage(0, pixels);
  if (image.isNull()) throw std::runtime_error("the preview page could not be drawn");
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) throw std::runtime_error("the preview could not be encoded");
  return png;
}

Task<> ReceiptPreviewState::render() {
  if (!inputs_) co_return;
  // A copy of the shared flag lives in the coroutine, so it can still be read after the object is
  // gone.
  const auto alive = alive_;
  const std::uint64_t mine = ++started_;
  // Overlapping renderings raise the flag once; only the newest one lowers it, so it stays up
  // while an older one is dropped.
  if (!rendering_) {
    rendering_ = true;
    emit changed();
  }
  documents::ReceiptRequest request = sampleRequest(*inputs_, DateTime::now());
  QByteArray png;
  bool ok = false;
  try {
    QByteArray pdf;
    if (services_.generate) {
      pdf = co_await services_.generate(std::move(request));
    } else {
      pdf = co_await documents::ReceiptService().generateReceipt(std::move(request));
    }
    // Rasterising reads services_, a member, so this check must come before it.
    if (!*alive) co_return;
    png = services_.rasterise ? services_.rasterise(pdf) : rasterisePage(pdf);
    ok = true;
  } catch (const std::exception&) {
    ok = false;
  }
  // Only the newest rendering started is shown.
  if (!*alive || mine != started_) co_return;
  rendering_ = false;
  if (ok) {
    QImage image;
    if (image.loadFromData(png, "PNG")) {
      // The bytes and the picture are replaced together, and only after decoding succeeded, so
      // png() always matches the picture shown.
      png_ = std::move(png);
      picture_ = std::move(image);
      failed_ = false;
    } else {
      failed_ = true;
    }
  } else {
    failed_ = true;
  }
  emit changed();
}

}  // namespace qiro::settings

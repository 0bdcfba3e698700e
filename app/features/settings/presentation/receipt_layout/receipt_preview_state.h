#pragma once
// The live preview of the receipt layout editor: a fixed sample sale printed
// by the receipt generator with the layout being edited, page 1 rasterised
// at 108 dpi and shown as a picture.
//
// The first inputs render at once; every later change renders 220 ms after
// the last one (each change restarts the wait), on the injectable clock.
// Renderings are not serialised, but only the newest one started is shown:
// an older one finishing later is dropped. A failure before the first
// picture shows the error text; after one, the last picture stays. Nothing
// changes once the preview is gone.
//
// The sample: "PREVIEW-0001", two lines (a phone charger 1 × 7 500 whose
// product carries a sample IMEI, two screen protectors at 1 000), subtotal
// 9 500, discount 500, total 9 000, paid cash, nothing owed, a three-month
// warranty, sample staff and customer, no tax, no logo bytes. The store
// name is the given one when not blank, else "Your shop"; the city stands
// for the store address and the customer address.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/utils/clock.h"
#include "core/utils/date_time.h"
#include "core/utils/language.h"
#include "core/utils/task_fwd.h"
#include "features/pos/services/receipt_service.h"
#include "features/settings/domain/receipt_template.h"

namespace qiro::settings {

// What the editor hands the preview on every change.
struct ReceiptPreviewInputs {
  ReceiptTemplate layout = ReceiptTemplate::defaults();
  std::string currencySymbol;
  std::string headerText;  // as typed
  std::string footerText;  // as typed
  std::optional<std::string> storeName;
  std::optional<std::string> storeCity;
  std::optional<std::string> storePhone;
  Language language = Language::english;
};

struct ReceiptPreviewServices {
  Clock* clock = nullptr;  // none: qiro::clock()
  // The receipt generator; none: ReceiptService::generateReceipt.
  std::function<Task<QByteArray>(documents::ReceiptRequest)> generate;
  // PDF bytes to the PNG of page 1 (throws on failure); none: rasterisePage().
  std::function<QByteArray(const QByteArray&)> rasterise;
};

class ReceiptPreviewState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The editor (a ReceiptTemplateState) whose changes the preview follows.
  Q_PROPERTY(QObject* editor READ editor WRITE setEditor NOTIFY editorChanged)
  Q_PROPERTY(QImage picture READ picture NOTIFY changed)
  Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY changed)
  Q_PROPERTY(bool rendering READ rendering NOTIFY changed)
  Q_PROPERTY(bool failed READ failed NOTIFY changed)

 public:
  static constexpr Millis kDelay{220};
  static constexpr int kDpi = 108;
  static constexpr const char* kSampleImei = "490154203237518";

  explicit ReceiptPreviewState(QObject* parent = nullptr);
  ReceiptPreviewState(ReceiptPreviewServices services, QObject* parent);
  ~ReceiptPreviewState() override;

  QObject* editor() const { return editor_; }
  void setEditor(QObject* editor);
  QImage picture() const { return picture_; }
  bool hasPicture() const { return !picture_.isNull(); }
  bool rendering() const { return rendering_; }
  bool failed() const { return failed_; }
  const QByteArray& png() const { return png_; }

  // New inputs: the first render at once, later ones after kDelay.
  void setInputs(ReceiptPreviewInputs inputs);

  // The receipt request of the sample sale for `inputs` at `now`.
  static documents::ReceiptRequest sampleRequest(const ReceiptPreviewInputs& inputs, DateTime now);
  // Page 1 of `pdf` at kDpi as PNG bytes; throws std::runtime_error when the
  // bytes are not a readable PDF or the page cannot be drawn.
  static QByteArray rasterisePage(const QByteArray& pdf);

 signals:
  void editorChanged();
  void changed();

 private:
  void schedule(bool immediate);
  Task<> render();
  Clock& timerClock() const;

  ReceiptPreviewServices services_;
  QPointer<QObject> editor_;
  QMetaObject::Connection editorConnection_;
  std::optional<ReceiptPreviewInputs> inputs_;
  Timer timer_;
  QByteArray png_;
  QImage picture_;
  bool rendering_ = false;
  bool failed_ = false;
  std::uint64_t started_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::settings

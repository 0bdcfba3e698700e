#pragma once
// The store's pay-into record (MTN MoMo, Orange Money, bank transfer) as a
// form. It loads the record of the store current when it opens and saves
// to that same store, even after a switch. Save waits until the record has
// loaded: a save before would replace the record with the empty form.
// Saving trims each field and leaves blank ones out; the record stays on
// this device (never queued). A failed read or write shows the generic
// error in a red snack bar.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "features/invoices/presentation/screens/invoice_services.h"

namespace qiro::invoices {

class InvoicePaymentDetailsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
  // Key -> the field's text, for the seven keys.
  Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged)

 public:
  explicit InvoicePaymentDetailsState(QObject* parent = nullptr);
  InvoicePaymentDetailsState(InvoiceServices services, QObject* parent);
  ~InvoicePaymentDetailsState() override;

  bool loading() const { return loading_; }
  bool saving() const { return saving_; }
  bool canSave() const { return !loading_ && !saving_ && loadedStore_.has_value(); }
  QVariantMap values() const { return values_; }

  Q_INVOKABLE void setValue(const QString& key, const QString& value);
  Q_INVOKABLE void save();

  Task<> load();
  Task<> runSave();

 signals:
  void changed();
  void valuesChanged();
  void snack(const qiro::l10n::SnackText& message, const QString& color);
  void closeRequested();

 private:
  InvoiceServices services_;
  bool loading_ = true;
  bool saving_ = false;
  std::optional<std::string> loadedStore_;
  QVariantMap values_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::invoices

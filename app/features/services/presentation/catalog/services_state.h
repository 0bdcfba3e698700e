#pragma once
// The service catalogue screen and the service editor.
//
// ServicesState: the current store's services as the catalogue answers them
// (active or not), searched by name (trimmed, any case, anywhere in the
// name), sorted by name, inactive ones marked, with the load's error and the
// delete. ServiceEditorState: the fields of one service, created or edited;
// the price is read as an amount in the store's currency (refused with a
// message when it is not one), the duration as whole minutes, and an empty
// duration clears it. Changing the catalogue is for the owner and for a
// salesperson who manages the inventory: the writes refuse anyone else.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/result.h"
#include "core/utils/currency.h"
#include "core/utils/language.h"
#include "features/services/domain/store_service_model.h"
#include "features/services/presentation/common/services_screen_services.h"

namespace qiro::services {

class ServicesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY changed)
  // [{id, name, detail, price, priceText, hasDetail, active, inactiveText}] of the visible services, by name.
  Q_PROPERTY(QVariantList services READ services NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  // Whether the member may add, edit and delete services.
  Q_PROPERTY(bool canManage READ canManage NOTIFY changed)

 public:
  explicit ServicesState(QObject* parent = nullptr);
  ServicesState(ServicesScreenServices services, QObject* parent);
  ~ServicesState() override;

  bool loading() const { return loading_; }
  QString error() const { return noStore_ ? services_.text("svcLoadFailed") : error_; }
  QString searchText() const { return search_; }
  void setSearchText(const QString& text);
  QVariantList services() const;
  bool empty() const { return !loading_ && error_.isEmpty() && visible().empty(); }
  std::vector<StoreServiceModel> visible() const;
  bool canManage() const;

  Q_INVOKABLE void reload();
  // After the dialog's "Delete".
  Q_INVOKABLE void deleteService(const QString& id);
  // The service as the editor takes it: {id, name, price, description, durationMinutes, category}.
  Q_INVOKABLE QVariantMap serviceFor(const QString& id) const;

  Task<> load();
  Task<> runDelete(std::string id);

 signals:
  void changed();
  // A message for a snack bar: kind "error" (red) or "success" (green).
  void notice(const qiro::l10n::SnackText& message, const QString& kind);

 private:
  ServicesScreenServices services_;
  bool loading_ = true;
  QString error_;
  // The load failed for want of a current store: its text follows the language.
  bool noStore_ = false;
  QString search_;
  std::vector<StoreServiceModel> list_;
  std::uint64_t reads_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class ServiceEditorState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString priceLabel READ priceLabel NOTIFY changed)
  // The fields as the editor opens: from the service, else empty.
  Q_PROPERTY(QString name READ name NOTIFY changed)
  Q_PROPERTY(QString price READ price NOTIFY changed)
  Q_PROPERTY(QString description READ description NOTIFY changed)
  Q_PROPERTY(QString duration READ duration NOTIFY changed)
  Q_PROPERTY(QString category READ category NOTIFY changed)

 public:
  explicit ServiceEditorState(QObject* parent = nullptr);
  ServiceEditorState(ServicesScreenServices services, QObject* parent);
  ~ServiceEditorState() override;

  bool isEdit() const { return service_.has_value(); }
  bool saving() const { return saving_; }
  QString title() const;
  QString priceLabel() const;
  QString name() const;
  QString price() const;
  QString description() const;
  QString duration() const;
  QString category() const;
  const std::optional<StoreServiceModel>& service() const { return service_; }

  // Opens the editor on a service (ServicesState::serviceFor), or on a new
  // one for an empty map.
  Q_INVOKABLE void start(const QVariantMap& service);
  Q_INVOKABLE void save(const QString& name, const QString& price, const QString& description,
                        const QString& duration, const QString& category);

  // The fields map a save hands to the catalogue, or the message that
  // refuses the price or the duration.
  static Result<Json> fieldsOf(const QString& name, const QString& price, const QString& description,
                               const QString& duration, const QString& category, const QiroCurrency& currency,
                               Language language);
  Task<> runSave(Json fields);

 signals:
  void changed();
  void notice(const qiro::l10n::SnackText& message, const QString& kind);
  // The save went through: the editor closes with true.
  void saved();

 private:
  ServicesScreenServices services_;
  std::optional<StoreServiceModel> service_;
  bool saving_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::services

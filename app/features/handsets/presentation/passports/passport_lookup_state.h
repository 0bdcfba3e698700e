#pragma once
// The passport lookup: a query typed as an IMEI, a customer's phone or a
// receipt number finds device passports, shown as cards. Fifteen digits are
// first looked up as an IMEI; when that finds nothing, the query's digits
// are searched as an owner phone and the query as typed (trimmed) as a sale
// id, a passport found by both listed once at its first place. A failing
// look-up ends the search with what was found before it. Each search's end
// replaces the results; a search ending after the screen closed changes
// nothing.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

#include "core/utils/task_fwd.h"

namespace qiro {
class DevicePassportRepository;
struct DevicePassport;
}

namespace qiro::inventory {

class PassportLookupState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
  // One passportCardData map per passport found, in order.
  Q_PROPERTY(QVariantList results READ results NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool searched READ searched NOTIFY changed)
  Q_PROPERTY(bool showNotFound READ showNotFound NOTIFY changed)

 public:
  // With the passport repository in force (the service registry's, else the
  // service locator's).
  explicit PassportLookupState(QObject* parent = nullptr);
  PassportLookupState(DevicePassportRepository* passports, QObject* parent);
  ~PassportLookupState() override;

  QString query() const { return query_; }
  void setQuery(const QString& query);
  QVariantList results() const { return results_; }
  bool loading() const { return loading_; }
  bool searched() const { return searched_; }
  bool showNotFound() const { return searched_ && !loading_ && results_.isEmpty(); }
  // The passports of the last search's end, in order (the results' source).
  const std::vector<DevicePassport>& found() const;

  // The button or the keyboard's search key; nothing for a blank query.
  Q_INVOKABLE void search();
  Q_INVOKABLE void back();

 signals:
  void changed();

 private:
  Task<> runSearch(QString trimmed);

  DevicePassportRepository* passports_;
  QString query_;
  QVariantList results_;
  std::unique_ptr<std::vector<DevicePassport>> found_;
  bool loading_ = false;
  bool searched_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::inventory

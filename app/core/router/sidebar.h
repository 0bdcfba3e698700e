#pragma once
// The desktop navigation sidebar: which items it shows for the current
// store, its capabilities and the user's permissions, which one is selected,
// and what a tap does.
//
// Items, in order (route = the path compared with the current path):
// Dashboard, Point of Sale, Inventory, Transactions, Analytics, Customers
// always; Assistant orders and Add stock by voice when there is no current
// store or it sells products; Swap when the store's facts say it sells
// phones and (no current store or the member may "can_swap"); Invoices when
// there is no current store or the member may "can_invoice"; Outstanding
// Credits, Pending IOUs, Expenses, Employees always; Services, Jobs and
// Commissions when the current store offers services; My Activity
// (/employees/<id>/activity) when an employee id is stored; Achievements
// always. Settings sits in the foot. An item is selected when the current
// path equals its route exactly.
//
// The facts (employee id, sells phones) are read anew whenever the model is
// built, when the store changes and when a pull of the current store is
// done (it may bring the store's first phones); until they arrive, and when
// reading them fails, the list is built without them (no Swap, no My
// Activity).
#include <QAbstractListModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/design/icon_codes.h"
#include "core/storage/database/change_notifications.h"
#include "core/utils/language.h"
#include "core/utils/task.h"

namespace qiro {

class StoreModel;
class StoreBloc;
class LocaleCubit;

namespace router {

struct SidebarFacts {
  std::optional<std::string> employeeId;
  bool sellsPhones = false;
};

struct SidebarItem {
  std::string route;
  std::string_view labelKey;  // key of the router's text table
  design::IconCode icon;      // Material code point
  bool outlined = false;      // else the rounded style

  bool operator==(const SidebarItem&) const = default;
};

// The items for `store` (null without a current store) and `facts`, Settings
// last.
std::vector<SidebarItem> sidebarItems(const StoreModel* store, const SidebarFacts& facts);

// Where the facts come from. Each answers its fallback (false, nothing) on
// any failure.
struct SidebarSources {
  std::function<Task<bool>(std::string storeId)> sellsPhones;
  std::function<Task<std::optional<std::string>>()> employeeId;
  // Calls back with the store id after each finished pull of a store.
  std::function<Subscription(std::function<void(const std::string& storeId)>)> followPulls;
};

// The application's sources: the local database's handset table and the
// secure store's `employee_id`, from the services in force.
SidebarSources applicationSidebarSources();

// The facts of the store `storeId` (empty: no store).
Task<SidebarFacts> sidebarFacts(const SidebarSources& sources, std::string storeId);

}  // namespace router

// The sidebar's items for QML. Roles: route, label, glyph, outlined,
// selected. The foot item (Settings) is row count - 1 and flagged `foot`.
class SidebarModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString currentPath READ currentPath WRITE setCurrentPath NOTIFY currentPathChanged)
  Q_PROPERTY(QString storeName READ storeName NOTIFY storeChanged)

 public:
  enum Role { RouteRole = Qt::UserRole + 1, LabelRole, GlyphRole, OutlinedRole, SelectedRole, FootRole };

  // From QML: the registry's store state, language and fact sources.
  explicit SidebarModel(QObject* parent = nullptr);
  // Tests: given state holders (null: none) and sources.
  SidebarModel(StoreBloc* stores, LocaleCubit* locale, router::SidebarSources sources, QObject* parent = nullptr);
  ~SidebarModel() override;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  QString currentPath() const { return currentPath_; }
  void setCurrentPath(const QString& path);
  QString storeName() const;

  // A tap on the item of `route`: a selection haptic, then the navigation
  // (replacing the stack) unless `route` is the current path.
  Q_INVOKABLE void activate(const QString& route);

  const std::vector<router::SidebarItem>& items() const { return items_; }
  // Reads the store and the facts again (the view calls it on every
  // session-state emission).
  Q_INVOKABLE void reload();

 signals:
  void currentPathChanged();
  void storeChanged();

 private:
  Task<> fetchFacts(std::string storeId);
  void rebuild();
  Language language() const;

  StoreBloc* stores_;
  LocaleCubit* locale_;
  router::SidebarSources sources_;
  router::SidebarFacts facts_;
  std::string factsStore_;  // whose facts facts_ holds
  std::vector<router::SidebarItem> items_;
  QString currentPath_;
  std::uint64_t generation_ = 0;
  Subscription pulls_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro

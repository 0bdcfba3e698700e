#pragma once
// The category manager's state: the current store's templates (its own,
// then the built-ins) with how many products use each, and the actions of
// the rows. The store is the current one of the store holder, else the one
// remembered in the secure store; without either the lists stay empty.
// Without the right to manage inventory in the current store the screen is
// locked and nothing loads or writes (no current store counts as allowed).
// Every await re-checks that the state still lives.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/models/store_model.h"
#include "core/utils/task.h"
#include "features/categories/domain/models/category_template.h"

namespace qiro {

class CategoryTemplateRepository;
class SecureStorageService;
class StoreBloc;

struct CategoryScreenServices {
  CategoryTemplateRepository* templates = nullptr;
  StoreBloc* stores = nullptr;              // may be absent
  SecureStorageService* storage = nullptr;  // may be absent
};

// The right that category screens need.
inline constexpr std::string_view kManageInventoryPermission = "can_manage_inventory";
// Whether the current store lets the user manage categories (no current store: yes).
bool mayManageCategories(const std::optional<StoreModel>& current);
bool mayManageCategories(const StoreBloc* stores);
// The current store's id, else the remembered one, else "".
Task<std::string> categoryScreenStoreId(StoreBloc* stores, SecureStorageService* storage);

class CategoryManagerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool locked READ locked NOTIFY changed)
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)
  Q_PROPERTY(QString storeId READ storeIdText NOTIFY changed)
  // Rows: {id, name, subtitle, usage, iconKey, color, builtIn}.
  Q_PROPERTY(QVariantList customRows READ customRows NOTIFY changed)
  Q_PROPERTY(QVariantList builtInRows READ builtInRows NOTIFY changed)

 public:
  // The services of the registry.
  explicit CategoryManagerState(QObject* parent = nullptr);
  CategoryManagerState(CategoryScreenServices services, QObject* parent = nullptr);
  ~CategoryManagerState() override;

  bool loading() const { return loading_; }
  bool locked() const { return locked_; }
  bool french() const { return french_; }
  void setFrench(bool french);
  const std::string& storeId() const { return storeId_; }
  const std::vector<CategoryTemplate>& templates() const { return templates_; }
  std::int64_t usageOf(const std::string& id) const;
  QVariantList customRows() const { return rows(false); }
  QVariantList builtInRows() const { return rows(true); }

  Task<> load();
  // A custom template opens in the editor; a built-in one as an unsaved copy.
  Task<> openRow(std::string id);
  // An empty id opens the editor on a new category.
  Task<> openEditor(std::optional<CategoryTemplate> templ);
  Task<> duplicate(std::string id);
  // After the view's confirmation.
  Task<> remove(std::string id);

  Q_INVOKABLE void reload() { detach(load()); }
  Q_INVOKABLE void tapRow(const QString& id) { detach(openRow(id.toStdString())); }
  Q_INVOKABLE void newCategory() { detach(openEditor(std::nullopt)); }
  Q_INVOKABLE void duplicateRow(const QString& id) { detach(duplicate(id.toStdString())); }
  Q_INVOKABLE void deleteRow(const QString& id) { detach(remove(id.toStdString())); }
  Q_INVOKABLE int usage(const QString& id) const { return static_cast<int>(usageOf(id.toStdString())); }

 signals:
  void changed();
  // The view shows "Category deleted".
  void deleted();

 private:
  QString storeIdText() const { return QString::fromStdString(storeId_); }
  QVariantList rows(bool builtIn) const;
  const CategoryTemplate* find(const std::string& id) const;

  CategoryScreenServices services_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool loading_ = true;
  bool locked_ = false;
  bool french_ = false;
  std::string storeId_;
  std::vector<CategoryTemplate> templates_;
  std::map<std::string, std::int64_t> usage_;
};

}  // namespace qiro

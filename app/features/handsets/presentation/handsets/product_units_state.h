#pragma once
// The product units panel's state: a product's in-stock handsets, one tile
// per variant (its label, count and lowest price or price range), each tile
// opening onto its units with their condition phrase, IMEI and price.
//
// The tiles follow a watched query of the product's units, so an intake, a
// sale or a write-off made anywhere on the device shows at once. The
// product's category template (its attributes' `categoryId` in the panel's
// store) is read when the panel starts and again after handsets were added;
// it gives the condition phrases and `tracksUnits`. A failed template read
// keeps the template held before (none at first).
//
// Amounts are plain English-grouped numbers without a currency symbol
// ("250,000"). A single group opens on every delivery; the open tiles stay
// open across deliveries.
//
// "Add handsets" is offered (`canAdd`) only for a template that tracks
// units and a member who may manage the panel's store's stock; the store
// state is followed, so a right taken away hides it at once.
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/storage/database/watched_list_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/categories/domain/models/category_template.h"
#include "features/handsets/domain/models/product_unit.h"

namespace qiro {
class LocaleCubit;
class StoreBloc;
class ProductUnitRepository;
class ProductAttributesRepository;
class CategoryTemplateRepository;
}  // namespace qiro

namespace qiro::inventory {

class ProductUnitsState;

// The tiles: one row per variant group. Roles: key, label, count,
// priceText, summary (the count text, "  ·  " and the price text), open,
// units [{unitId, imei, priceText, condition, severity}].
class UnitGroupListModel : public WatchedListModel<ProductVariantGroup> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by ProductUnitsState")

 public:
  explicit UnitGroupListModel(const ProductUnitsState& state, QObject* parent = nullptr);
  // Every row's data changed (the template, language or open tiles).
  void refreshAll();
};

struct ProductUnitsServices {
  LocaleCubit* locale = nullptr;  // none: English
  StoreBloc* stores = nullptr;    // the right to add handsets; none: no right
  std::function<Watch<std::vector<ProductVariantGroup>>(std::string productId)> watchGroups;
  // The product's category template in the store, none without one.
  std::function<Task<std::optional<CategoryTemplate>>(std::string productId, std::string storeId)> templateFor;

  // Over these repositories (a null one leaves its operation missing).
  static ProductUnitsServices over(ProductUnitRepository* units, ProductAttributesRepository* attributes,
                                   CategoryTemplateRepository* templates, StoreBloc* stores, LocaleCubit* locale);
  // The registry's repositories, store state and language.
  static ProductUnitsServices fromRegistry();
};

class ProductUnitsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString productId READ productId WRITE setProductId NOTIFY inputsChanged)
  Q_PROPERTY(QString storeId READ storeId WRITE setStoreId NOTIFY inputsChanged)
  Q_PROPERTY(QString productName READ productName WRITE setProductName NOTIFY inputsChanged)
  Q_PROPERTY(QObject* groups READ groupsObject CONSTANT)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  // The panel takes space: loaded, and units in stock or a template that
  // tracks units.
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  Q_PROPERTY(bool tracksUnits READ tracksUnits NOTIFY changed)
  // "Add handsets" shows: the template tracks units and the member may
  // manage the store's stock.
  Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
  Q_PROPERTY(int total READ total NOTIFY changed)
  // "3 in stock" / "3 en stock".
  Q_PROPERTY(QString countText READ countText NOTIFY changed)
  // The lowest price, or "lowest – highest".
  Q_PROPERTY(QString priceText READ priceText NOTIFY changed)
  Q_PROPERTY(bool multipleConditions READ multipleConditions NOTIFY changed)
  // What the add-handsets sheet names the handsets after.
  Q_PROPERTY(QString sheetModel READ sheetModel NOTIFY changed)
  // French condition phrases; the language state's choice until a view
  // sets it.
  Q_PROPERTY(bool french READ french WRITE setFrench NOTIFY changed)

 public:
  explicit ProductUnitsState(QObject* parent = nullptr);
  ProductUnitsState(ProductUnitsServices services, QObject* parent);
  ~ProductUnitsState() override;

  QString productId() const { return QString::fromStdString(productId_); }
  void setProductId(const QString& id);
  QString storeId() const { return QString::fromStdString(storeId_); }
  void setStoreId(const QString& id);
  QString productName() const { return QString::fromStdString(productName_); }
  void setProductName(const QString& name);

  QObject* groupsObject() const;
  UnitGroupListModel& groupModel() const { return *groups_; }
  bool loaded() const { return loaded_; }
  bool shown() const;
  bool tracksUnits() const { return template_ && template_->tracksUnits; }
  bool canAdd() const;
  int total() const;
  QString countText() const { return countTextOf(total()); }
  // `count` followed by " in stock" in the panel's language.
  QString countTextOf(int count) const;
  QString priceText() const;
  bool multipleConditions() const;
  QString sheetModel() const;
  bool french() const;
  void setFrench(bool french);
  bool isOpen(const std::string& key) const { return open_.contains(key); }
  const std::optional<CategoryTemplate>& categoryTemplate() const { return template_; }

  // Starts the watch and the template's read once the product and store
  // are set; the view calls it when the panel is first shown.
  Q_INVOKABLE void start();
  // A tile's header: opens or closes it.
  Q_INVOKABLE void toggle(const QString& key);
  // The add-handsets sheet closed with this many added: above 0 the
  // template is read again.
  Q_INVOKABLE void sheetClosed(int added);

  Task<> loadTemplate();

  // "250,000": English grouping, no symbol.
  static QString amount(std::int64_t value);
  // A group's units as the tile's rows show them.
  QVariantList unitRows(const ProductVariantGroup& group) const;

 signals:
  void inputsChanged();
  void changed();

 private:
  // After the model has taken a whole delivery (its row signals come one
  // change at a time): once per turn of the event loop.
  void followLater();
  void delivered();

  ProductUnitsServices services_;
  std::string productId_;
  std::string storeId_;
  std::string productName_;
  bool started_ = false;
  bool loaded_ = false;
  bool followPending_ = false;
  std::optional<CategoryTemplate> template_;
  std::set<std::string> open_;
  std::optional<bool> french_;
  UnitGroupListModel* groups_;
  LifeToken life_;
};

}  // namespace qiro::inventory

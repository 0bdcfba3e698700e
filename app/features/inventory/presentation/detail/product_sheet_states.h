#pragma once
// The product page's three sheets: edit pricing, edit details and restock.
// Each is made for one opening and ends with it: it holds its fields, works
// out what it previews from them and the page's copy of the product, and
// saves through the page (ProductDetailState), which writes and replaces its
// copy. A sheet asks to be closed (`closeRequested`) once its save is done;
// its saving flag is never cleared, so one opening saves at most once.
//
// What the three share (the page, the change signals, the life token) is
// ProductSheetState; each sheet adds its fields and its save.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <initializer_list>

#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/inventory/presentation/detail/product_detail_state.h"

namespace qiro::inventory {

// The page a sheet saves through and the signals every sheet sends. Setting
// the page fills the sheet's fields from the page's copy of the product
// (`prefill`), when the page has one.
class ProductSheetState : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(qiro::inventory::ProductDetailState* detail READ detail WRITE setDetail NOTIFY detailChanged)
  Q_PROPERTY(QString amountError READ amountError NOTIFY changed)

 public:
  using QObject::QObject;
  ~ProductSheetState() override;

  ProductDetailState* detail() const { return detail_; }
  void setDetail(ProductDetailState* detail);
  // Why a typed amount of the sheet cannot be taken (beyond the money
  // bound), or empty; the sheet saves nothing while it is not empty.
  virtual QString amountError() const { return {}; }

 signals:
  void detailChanged();
  void changed();
  void closeRequested();

 protected:
  // Fills the fields from `product`; a sheet that starts empty keeps this.
  virtual void prefill(const ProductModel& product);
  // Sets `field` to `text` (`digitsOnly`: its digits alone, as the numeric
  // fields accept them), with `changed` when that changed it.
  void assign(QString& field, const QString& text, bool digitsOnly = false);
  // The typed-amount reader's refusal of the first of `fields` it refuses.
  QString refusalOf(std::initializer_list<const QString*> fields) const;

  QPointer<ProductDetailState> detail_;
  LifeToken life_;
};

// Cost and selling price (at least 1 each) and an optional minimum price,
// with a preview of the profit per unit, the margin and the profit over the
// stock on hand.
class PricingSheetState : public ProductSheetState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString costText READ costText WRITE setCostText NOTIFY changed)
  Q_PROPERTY(QString sellingText READ sellingText WRITE setSellingText NOTIFY changed)
  Q_PROPERTY(QString minText READ minText WRITE setMinText NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(bool showPreview READ showPreview NOTIFY changed)
  Q_PROPERTY(QString profitText READ profitText NOTIFY changed)
  Q_PROPERTY(bool profitNegative READ profitNegative NOTIFY changed)
  Q_PROPERTY(QString marginText READ marginText NOTIFY changed)
  Q_PROPERTY(QString marginTone READ marginToneName NOTIFY changed)
  Q_PROPERTY(QString totalLabel READ totalLabel NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  using ProductSheetState::ProductSheetState;
  ~PricingSheetState() override;

  QString costText() const { return cost_; }
  void setCostText(const QString& text);
  QString sellingText() const { return selling_; }
  void setSellingText(const QString& text);
  QString minText() const { return min_; }
  void setMinText(const QString& text);
  QString currencySymbol() const;

  std::int64_t cost() const;
  std::int64_t selling() const;
  bool showPreview() const { return cost() > 0 && selling() > 0 && amountError().isEmpty(); }
  QString profitText() const;
  bool profitNegative() const { return selling() - cost() < 0; }
  double margin() const;
  QString marginText() const;
  QString marginToneName() const;
  QString totalLabel() const;
  QString totalText() const;
  bool canSave() const { return cost() >= 1 && selling() >= 1 && amountError().isEmpty() && !saving_; }
  QString amountError() const override { return refusalOf({&cost_, &selling_, &min_}); }
  bool saving() const { return saving_; }

  Q_INVOKABLE void save();
  Task<> saveAsync();

 private:
  void prefill(const ProductModel& product) override;

  QString cost_;
  QString selling_;
  QString min_;
  bool saving_ = false;
};

// A required custom name, unique among the store's other products, and an
// optional category and unit.
class DetailsSheetState : public ProductSheetState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString nameText READ nameText WRITE setNameText NOTIFY changed)
  Q_PROPERTY(QString categoryText READ categoryText WRITE setCategoryText NOTIFY changed)
  Q_PROPERTY(QString unitText READ unitText WRITE setUnitText NOTIFY changed)
  // Shown under the name field; typing in it clears it.
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)

 public:
  using ProductSheetState::ProductSheetState;
  ~DetailsSheetState() override;

  QString nameText() const { return name_; }
  void setNameText(const QString& text);
  QString categoryText() const { return category_; }
  void setCategoryText(const QString& text);
  QString unitText() const { return unit_; }
  void setUnitText(const QString& text);
  QString error() const { return error_; }
  bool saving() const { return saving_; }

  Q_INVOKABLE void save();
  Task<> saveAsync();

 private:
  void prefill(const ProductModel& product) override;

  QString name_;
  QString category_;
  QString unit_;
  QString error_;
  bool saving_ = false;
  bool checking_ = false;
};

// The delivered quantity, an optional new batch price (behind "Price
// changed?") and a note. The preview works from the page's copy; the
// confirmation from the product row as it is then.
class RestockSheetState : public ProductSheetState {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString quantityText READ quantityText WRITE setQuantityText NOTIFY changed)
  Q_PROPERTY(bool priceChanged READ priceChanged WRITE setPriceChanged NOTIFY changed)
  Q_PROPERTY(QString batchText READ batchText WRITE setBatchText NOTIFY changed)
  Q_PROPERTY(QString noteText READ noteText WRITE setNoteText NOTIFY changed)
  Q_PROPERTY(QString currentStockText READ currentStockText NOTIFY changed)
  Q_PROPERTY(bool showPreview READ showPreview NOTIFY changed)
  Q_PROPERTY(QString newUnitCostText READ newUnitCostText NOTIFY changed)
  Q_PROPERTY(QString oldUnitCostText READ oldUnitCostText NOTIFY changed)
  Q_PROPERTY(QString averageCostText READ averageCostText NOTIFY changed)
  Q_PROPERTY(QString newProfitText READ newProfitText NOTIFY changed)
  Q_PROPERTY(bool newProfitNegative READ newProfitNegative NOTIFY changed)
  Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed)
  Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

 public:
  using ProductSheetState::ProductSheetState;
  ~RestockSheetState() override;

  QString quantityText() const { return quantity_; }
  void setQuantityText(const QString& text);
  bool priceChanged() const { return priceChanged_; }
  void setPriceChanged(bool on);
  QString batchText() const { return batch_; }
  void setBatchText(const QString& text);
  QString noteText() const { return note_; }
  void setNoteText(const QString& text);

  std::int64_t quantity() const;
  std::int64_t batchCost() const;
  std::int64_t newUnitCost() const;
  std::int64_t averageCost() const;
  QString currentStockText() const;
  bool showPreview() const { return priceChanged_ && quantity() > 0 && batchCost() > 0 && amountError().isEmpty(); }
  QString newUnitCostText() const;
  QString oldUnitCostText() const;
  QString averageCostText() const;
  QString newProfitText() const;
  bool newProfitNegative() const;
  bool canConfirm() const { return quantity() >= 1 && amountError().isEmpty() && !submitting_; }
  // The batch cost counts only while the price changes.
  QString amountError() const override { return priceChanged_ ? refusalOf({&batch_}) : QString(); }
  bool submitting() const { return submitting_; }

  Q_INVOKABLE void confirm();
  Task<> confirmAsync();

 private:
  QString money(std::int64_t amount) const;

  QString quantity_;
  bool priceChanged_ = false;
  QString batch_;
  QString note_;
  bool submitting_ = false;
};

}  // namespace qiro::inventory

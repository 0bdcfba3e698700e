#pragma once
// The owner's More page: the areas the dashboard itself does not show,
// filtered by what the current store does and allows. The employee id is
// read once; the phones flag is asked once per current store (again after a
// failed query, which keeps the flag as it was, and after a finished pull of
// the store, which may bring its first phones). Answers that arrive after
// the page is gone are dropped.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "features/dashboard/data/home_sources.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::dashboard {

class OwnerMoreState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // One map per entry: labelKey, route, glyph, colour.
  Q_PROPERTY(QVariantList entries READ entries NOTIFY changed)

 public:
  explicit OwnerMoreState(QObject* parent = nullptr);
  OwnerMoreState(StoreBloc* stores, HomeSources sources, QObject* parent);
  ~OwnerMoreState() override;

  QVariantList entries() const;
  bool sellsPhones() const { return sellsPhones_; }

  // A row was tapped: a light tick, then the route.
  Q_INVOKABLE void open(const QString& route);

 signals:
  void changed();

 private:
  void onStoreState();
  void loadSellsPhones(std::optional<std::string> storeId = std::nullopt);
  std::string currentStoreId() const;

  StoreBloc* stores_;
  HomeSources sources_;
  std::optional<std::string> employeeId_;
  bool sellsPhones_ = false;
  std::optional<std::string> lastAsked_;
  Subscription pulls_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::dashboard

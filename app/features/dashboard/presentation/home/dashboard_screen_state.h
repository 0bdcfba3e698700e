#pragma once
// The owner dashboard's screen: keeps its DashboardCubit bound to the store
// that is current in the store state and asks for that store's pull (never
// waited for, failures ignored) after the first frame, on each loaded store
// state, on the Dashboard tab and on return from the point of sale; a store
// switch in progress changes nothing. While a pull writes a store's records,
// the cubit hears of it (its figures wait for the pull's end). It also serves the cards everything
// they show as ready values: the figures, the week's chart (scale, today's
// slot, the range label), the first five low-stock rows, the best sellers,
// the two debt totals, the bell's dot and the store picker's rows.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

#include "features/dashboard/data/home_sources.h"



namespace qiro {
class NotificationCubit;
class StoreBloc;
}  // namespace qiro

namespace qiro::dashboard {

class DashboardCubit;

class DashboardScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int currentTab READ currentTab NOTIFY tabChanged)
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY storeChanged)
  Q_PROPERTY(QString storeName READ storeName NOTIFY storeChanged)
  Q_PROPERTY(QString storeGlyph READ storeGlyph NOTIFY storeChanged)
  Q_PROPERTY(bool unreadDot READ unreadDot NOTIFY unreadChanged)
  // Figures
  Q_PROPERTY(bool loading READ loading NOTIFY figuresChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY figuresChanged)
  Q_PROPERTY(QString errorText READ errorText NOTIFY figuresChanged)
  Q_PROPERTY(qint64 todayRevenue READ todayRevenue NOTIFY figuresChanged)
  Q_PROPERTY(qint64 todayProfit READ todayProfit NOTIFY figuresChanged)
  // Set when the figure passed the money bound: it is then shown marked.
  Q_PROPERTY(bool todayRevenueExceeded READ todayRevenueExceeded NOTIFY figuresChanged)
  Q_PROPERTY(bool todayProfitExceeded READ todayProfitExceeded NOTIFY figuresChanged)
  Q_PROPERTY(qint64 todaySalesCount READ todaySalesCount NOTIFY figuresChanged)
  Q_PROPERTY(int healthScore READ healthScore NOTIFY figuresChanged)
  Q_PROPERTY(QColor healthColour READ healthColour NOTIFY figuresChanged)
  Q_PROPERTY(QVariantList weekValues READ weekValues NOTIFY figuresChanged)
  Q_PROPERTY(double chartMaximum READ chartMaximum NOTIFY figuresChanged)
  Q_PROPERTY(bool weekEmpty READ weekEmpty NOTIFY figuresChanged)
  Q_PROPERTY(int todaySlot READ todaySlot NOTIFY figuresChanged)
  Q_PROPERTY(QString weekLabel READ weekLabel NOTIFY figuresChanged)
  // Rows: name, out (bool), quantity.
  Q_PROPERTY(QVariantList lowStockRows READ lowStockRows NOTIFY figuresChanged)
  // Rows: rank, name, quantity, revenue.
  Q_PROPERTY(QVariantList topProductRows READ topProductRows NOTIFY figuresChanged)
  // Debt cards
  Q_PROPERTY(bool canViewCredit READ canViewCredit NOTIFY storeChanged)
  Q_PROPERTY(qint64 creditTotal READ creditTotal NOTIFY debtsChanged)
  Q_PROPERTY(qint64 changeTotal READ changeTotal NOTIFY debtsChanged)
  // Set when the total passed the money bound: it is then shown marked.
  Q_PROPERTY(bool creditExceeded READ creditExceeded NOTIFY debtsChanged)
  Q_PROPERTY(bool changeExceeded READ changeExceeded NOTIFY debtsChanged)
  // Store picker: id, name, city, glyph, current, target; and the switch in progress.
  Q_PROPERTY(QVariantList pickerStores READ pickerStores NOTIFY storeChanged)
  Q_PROPERTY(bool switching READ switching NOTIFY storeChanged)

 public:
  explicit DashboardScreenState(QObject* parent = nullptr);
  DashboardScreenState(StoreBloc* stores, std::unique_ptr<DashboardCubit> cubit, NotificationCubit* notifications,
                       HomeSources sources, QObject* parent);
  ~DashboardScreenState() override;

  DashboardCubit* cubit() const { return cubit_.get(); }

  int currentTab() const { return tab_; }
  bool hasStore() const;
  QString storeName() const;
  QString storeGlyph() const;
  bool unreadDot() const;
  bool loading() const;
  bool failed() const;
  QString errorText() const;
  qint64 todayRevenue() const;
  qint64 todayProfit() const;
  bool todayRevenueExceeded() const;
  bool todayProfitExceeded() const;
  // A money figure as its counter shows it: `counted` in the store's
  // currency, marked as past the bound when `exceeded`.
  Q_INVOKABLE QString sumText(double counted, bool exceeded) const;
  qint64 todaySalesCount() const;
  int healthScore() const;
  QColor healthColour() const;
  QVariantList weekValues() const;
  double chartMaximum() const;
  bool weekEmpty() const;
  int todaySlot() const;
  QString weekLabel() const;
  QVariantList lowStockRows() const;
  QVariantList topProductRows() const;
  bool canViewCredit() const;
  qint64 creditTotal() const { return credit_.amount; }
  qint64 changeTotal() const { return change_.amount; }
  bool creditExceeded() const { return credit_.exceeded; }
  bool changeExceeded() const { return change_.exceeded; }
  QVariantList pickerStores() const;
  bool switching() const;

  // The view's root: the first bind follows its first frame.
  Q_INVOKABLE void attach(QObject* view);
  Q_INVOKABLE void firstFrame();
  // Bottom bar: 0 Dashboard (binds), 1 Point of Sale (pushes /pos, the tab
  // stays), 2 More.
  Q_INVOKABLE void selectTab(int index);
  // The error panel's Retry: starts the figures over.
  Q_INVOKABLE void retry();
  Q_INVOKABLE void open(const QString& route);
  Q_INVOKABLE void openNotifications();
  Q_INVOKABLE void openSettings();
  // Store picker rows and the create row.
  Q_INVOKABLE void pickStore(const QString& storeId);
  Q_INVOKABLE void createStore();

 signals:
  void tabChanged();
  void storeChanged();
  void unreadChanged();
  void figuresChanged();
  void debtsChanged();
  // The picker's switch is done (or the current store was tapped): close it.
  void pickerDone();

 private:
  void onStoreState();
  void bindCurrent();
  std::string currentStoreId() const;
  void followDebts(const std::string& storeId);

  StoreBloc* stores_;
  std::unique_ptr<DashboardCubit> cubit_;
  NotificationCubit* notifications_;
  HomeSources sources_;
  int tab_ = 0;
  std::string switchingTo_;
  std::string debtsStore_;
  money::Total credit_;
  money::Total change_;
  std::unique_ptr<LiveTotal> creditWatch_;
  std::unique_ptr<LiveTotal> changeWatch_;
  Subscription pullsUnderWay_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::dashboard

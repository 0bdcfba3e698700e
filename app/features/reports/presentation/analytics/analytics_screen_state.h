#pragma once
// The analytics screen: keeps its own AnalyticsCubit loading the store that
// is current in the store state, and hands the three tabs everything as
// ready values: formatted amounts, tile colours (with the dark-theme rule),
// the bars of the three charts with their labels and scale, the period
// selectors' labels and steps, and the best products. Chart taps open a
// past day or month only.
#include <QColor>
#include <QDate>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <string>

#include "core/utils/date_time.h"

namespace qiro {
class StoreBloc;
}

namespace qiro::reports {

class AnalyticsCubit;
struct AnalyticsState;

// A tile's value colour: the colour itself in the light theme; in the dark
// theme the colour when its relative luminance is 0.25 or more, else the
// colour mixed 78 % of the way toward white.
QColor tileValueColour(const QColor& colour, bool dark);
// "no refunds", "1 refund", "2 refunds" (French alike).
QString refundCountLine(std::int64_t count, bool french);

class AnalyticsScreenState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
  Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY changed)
  Q_PROPERTY(QString storeId READ storeId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool localData READ localData NOTIFY changed)
  // Daily tab
  Q_PROPERTY(QString dailyRevenue READ dailyRevenue NOTIFY changed)
  Q_PROPERTY(QString dailyProfit READ dailyProfit NOTIFY changed)
  Q_PROPERTY(QString dailyTransactions READ dailyTransactions NOTIFY changed)
  Q_PROPERTY(QString dailyExpenses READ dailyExpenses NOTIFY changed)
  Q_PROPERTY(bool refundsVisible READ refundsVisible NOTIFY changed)
  Q_PROPERTY(QString refundsValue READ refundsValue NOTIFY changed)
  Q_PROPERTY(QString refundCount READ refundCount NOTIFY changed)
  Q_PROPERTY(QVariantList hourlyBars READ hourlyBars NOTIFY changed)
  Q_PROPERTY(double hourlyMaximum READ hourlyMaximum NOTIFY changed)
  Q_PROPERTY(bool hourlyEmpty READ hourlyEmpty NOTIFY changed)
  Q_PROPERTY(QVariantList dailyTopRows READ dailyTopRows NOTIFY changed)
  // The money card's period: the shown day, epoch milliseconds.
  Q_PROPERTY(qint64 dayStart READ dayStart NOTIFY changed)
  Q_PROPERTY(qint64 dayEnd READ dayEnd NOTIFY changed)
  // Monthly tab
  Q_PROPERTY(QString monthlyRevenue READ monthlyRevenue NOTIFY changed)
  Q_PROPERTY(QString monthlyProfit READ monthlyProfit NOTIFY changed)
  Q_PROPERTY(QString monthlyExpenses READ monthlyExpenses NOTIFY changed)
  Q_PROPERTY(QString monthlyNetProfit READ monthlyNetProfit NOTIFY changed)
  Q_PROPERTY(QColor monthlyNetColour READ monthlyNetColour NOTIFY changed)
  Q_PROPERTY(QVariantList dailyBars READ dailyBars NOTIFY changed)
  Q_PROPERTY(double dailyMaximum READ dailyMaximum NOTIFY changed)
  Q_PROPERTY(bool dailyEmpty READ dailyEmpty NOTIFY changed)
  Q_PROPERTY(QVariantList monthlyTopRows READ monthlyTopRows NOTIFY changed)
  // Yearly tab
  Q_PROPERTY(QString yearlyRevenue READ yearlyRevenue NOTIFY changed)
  Q_PROPERTY(QString yearlyProfit READ yearlyProfit NOTIFY changed)
  Q_PROPERTY(QString yearlyExpenses READ yearlyExpenses NOTIFY changed)
  Q_PROPERTY(QString yearlyNetProfit READ yearlyNetProfit NOTIFY changed)
  Q_PROPERTY(QColor yearlyNetColour READ yearlyNetColour NOTIFY changed)
  Q_PROPERTY(QString yoyValue READ yoyValue NOTIFY changed)
  Q_PROPERTY(QColor yoyColour READ yoyColour NOTIFY changed)
  Q_PROPERTY(QVariantList monthlyBars READ monthlyBars NOTIFY changed)
  Q_PROPERTY(double monthlyMaximum READ monthlyMaximum NOTIFY changed)
  Q_PROPERTY(bool yearlyEmpty READ yearlyEmpty NOTIFY changed)
  // Tile colours
  Q_PROPERTY(QColor revenueColour READ revenueColour NOTIFY changed)
  Q_PROPERTY(QColor profitColour READ profitColour NOTIFY changed)
  Q_PROPERTY(QColor transactionsColour READ transactionsColour NOTIFY changed)
  Q_PROPERTY(QColor expensesColour READ expensesColour NOTIFY changed)
  Q_PROPERTY(QColor refundsColour READ refundsColour NOTIFY changed)
  // Period selectors
  Q_PROPERTY(QString dayLabel READ dayLabel NOTIFY changed)
  Q_PROPERTY(bool dayLoading READ dayLoading NOTIFY changed)
  Q_PROPERTY(bool nextDayEnabled READ nextDayEnabled NOTIFY changed)
  Q_PROPERTY(QString monthLabel READ monthLabel NOTIFY changed)
  Q_PROPERTY(bool monthLoading READ monthLoading NOTIFY changed)
  Q_PROPERTY(bool nextMonthEnabled READ nextMonthEnabled NOTIFY changed)
  Q_PROPERTY(QDate shownDay READ shownDay NOTIFY changed)
  Q_PROPERTY(QDate shownMonth READ shownMonth NOTIFY changed)
  Q_PROPERTY(QDate pickerFirst READ pickerFirst NOTIFY changed)
  Q_PROPERTY(QDate pickerLast READ pickerLast NOTIFY changed)
  // The picker's day and month names: "en_US" or "fr_FR".
  Q_PROPERTY(QString localeName READ localeName NOTIFY changed)

 public:
  explicit AnalyticsScreenState(QObject* parent = nullptr);
  AnalyticsScreenState(StoreBloc* stores, std::unique_ptr<AnalyticsCubit> cubit, QObject* parent);
  ~AnalyticsScreenState() override;

  AnalyticsCubit* cubit() const { return cubit_.get(); }

  bool dark() const { return dark_; }
  void setDark(bool dark);
  int currentTab() const { return tab_; }
  void setCurrentTab(int tab);
  QString storeId() const { return QString::fromStdString(activeStore_); }
  bool loading() const;
  bool localData() const;

  QString dailyRevenue() const;
  QString dailyProfit() const;
  QString dailyTransactions() const;
  QString dailyExpenses() const;
  bool refundsVisible() const;
  QString refundsValue() const;
  QString refundCount() const;
  QVariantList hourlyBars() const;
  double hourlyMaximum() const;
  bool hourlyEmpty() const;
  QVariantList dailyTopRows() const;
  qint64 dayStart() const;
  qint64 dayEnd() const;

  QString monthlyRevenue() const;
  QString monthlyProfit() const;
  QString monthlyExpenses() const;
  QString monthlyNetProfit() const;
  QColor monthlyNetColour() const;
  QVariantList dailyBars() const;
  double dailyMaximum() const;
  bool dailyEmpty() const;
  QVariantList monthlyTopRows() const;

  QString yearlyRevenue() const;
  QString yearlyProfit() const;
  QString yearlyExpenses() const;
  QString yearlyNetProfit() const;
  QColor yearlyNetColour() const;
  QString yoyValue() const;
  QColor yoyColour() const;
  QVariantList monthlyBars() const;
  double monthlyMaximum() const;
  bool yearlyEmpty() const;

  QColor revenueColour() const;
  QColor profitColour() const;
  QColor transactionsColour() const;
  QColor expensesColour() const;
  QColor refundsColour() const;

  QString dayLabel() const;
  bool dayLoading() const;
  bool nextDayEnabled() const;
  QString monthLabel() const;
  bool monthLoading() const;
  bool nextMonthEnabled() const;
  QDate shownDay() const;
  QDate shownMonth() const;
  QDate pickerFirst() const;
  QDate pickerLast() const;
  QString localeName() const { return french() ? QStringLiteral("fr_FR") : QStringLiteral("en_US"); }

  // Remembers the store and loads it; nothing for an empty or the same id.
  Q_INVOKABLE void setActiveStore(const QString& storeId);
  Q_INVOKABLE void previousDay();
  Q_INVOKABLE void nextDay();
  Q_INVOKABLE void pickDay(int year, int month, int day);
  Q_INVOKABLE void previousMonth();
  Q_INVOKABLE void nextMonth();
  Q_INVOKABLE void pickMonth(int year, int month);
  // The Monthly tab's chart: day index + 1 of the shown month, when past.
  Q_INVOKABLE void tapDailyBar(int index);
  // The Yearly tab's chart: month index + 1 of this year, when past.
  Q_INVOKABLE void tapMonthlyBar(int index);
  // A bar's tooltip: the amount.
  Q_INVOKABLE QString money(double amount) const;

 signals:
  void changed();

 private:
  void onStoreState();
  const AnalyticsState& shown() const;
  DateTime shownDayStart() const;
  DateTime shownMonthStart() const;
  QString format(std::int64_t amount) const;
  QColor tile(QRgb colour) const;
  bool french() const;

  StoreBloc* stores_;
  std::unique_ptr<AnalyticsCubit> cubit_;
  std::string activeStore_;
  std::string lastSeenStore_;
  bool dark_ = false;
  int tab_ = 0;
};

}  // namespace qiro::reports

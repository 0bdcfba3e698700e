#pragma once
// One member's activity in a chosen period ("Today", "This week", "This
// month", "All time"; "This week" at first): the four summary cards and
// seven pages (sales, credit given, payments, IOUs, given away, swaps and
// bills, stock), each either its figures and rows or its empty state.
//
// The load starts once the member's id and a current store are known, on
// every filter tap (even the same filter) and when the current store
// changes. Only the answer to the latest load is applied: an older answer
// arriving last is dropped. A failed load drops the summary shown before
// (it belongs to another choice), says so in a snack bar and leaves the
// screen on its failed state (`failed`, with Retry) rather than on "no
// records", which would be untrue.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/l10n/snack_text.h"
#include "core/models/employee_model.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/employees/presentation/common/employees_services.h"

namespace qiro::employees {

class EmployeeActivityState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString employeeId READ employeeId WRITE setEmployeeId NOTIFY changed)
  Q_PROPERTY(QString filter READ filter NOTIFY changed)
  // [{key, label}] in order.
  Q_PROPERTY(QVariantList filters READ filters NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed)
  // The latest load failed.
  Q_PROPERTY(bool failed READ failed NOTIFY changed)
  // [{label, value, count}] of the four cards.
  Q_PROPERTY(QVariantList summaryCards READ summaryCards NOTIFY changed)
  // The seven tab labels.
  Q_PROPERTY(QStringList tabs READ tabs NOTIFY changed)
  // Per tab: {empty, emptyTitle, emptyMessage, heading, tiles: [{label, value,
  // caption, tone}], rowsHeading, rows: [{title, subtitle, amount, tone}]}.
  Q_PROPERTY(QVariantList pages READ pages NOTIFY changed)

 public:
  explicit EmployeeActivityState(QObject* parent = nullptr);
  EmployeeActivityState(EmployeesServices services, QObject* parent);
  ~EmployeeActivityState() override;

  QString employeeId() const { return QString::fromStdString(employeeId_); }
  void setEmployeeId(const QString& id);
  QString filter() const { return QString::fromStdString(filter_); }
  QVariantList filters() const;
  bool loading() const { return loading_; }
  bool hasSummary() const { return summary_.has_value(); }
  bool failed() const { return failed_; }
  QVariantList summaryCards() const;
  QStringList tabs() const;
  QVariantList pages() const;
  const std::optional<EmployeeActivitySummary>& summary() const { return summary_; }

  Q_INVOKABLE void choose(const QString& filter);
  Task<> load();

 signals:
  void changed();
  void message(const qiro::l10n::SnackText& text, const QString& tone);

 private:
  QString text(std::string_view key) const;
  QString money(std::int64_t amount) const;
  QString shortDate(const std::optional<DateTime>& time) const;
  void setActiveStore(const std::string& storeId);
  void onStoreChanged();

  EmployeesServices services_;
  std::string employeeId_;
  std::string filter_ = "this_week";
  std::string storeId_;
  std::optional<EmployeeActivitySummary> summary_;
  bool loading_ = true;
  bool failed_ = false;
  std::uint64_t loads_ = 0;
  LifeToken life_;
};

}  // namespace qiro::employees

#pragma once
// The money-by-payment-method card: where the counted sales of one store
// and one period were paid. Each `refresh` runs one query over the period's
// sales (mirrored rows merged, as the tiles count them; refunded sales stay
// in); while it runs the card shows nothing. A failed query reads as no
// rows.
#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/reports/data/report_local_source.h"

namespace qiro::reports {

// One row as the card shows it.
struct MethodRow {
  QString label;
  QString icon;
  QColor colour;
  std::int64_t amount = 0;
  bool exceeded = false;  // the amount is the bound, the sum lies past it
  double share = 0;  // within 0..1
};
std::vector<MethodRow> methodRows(const std::vector<MethodTotal>& totals, bool french);

class MoneyByMethodState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString storeId READ storeId WRITE setStoreId NOTIFY inputsChanged)
  Q_PROPERTY(qint64 start READ start WRITE setStart NOTIFY inputsChanged)
  Q_PROPERTY(qint64 end READ end WRITE setEnd NOTIFY inputsChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY rowsChanged)
  Q_PROPERTY(bool empty READ empty NOTIFY rowsChanged)
  // Rows: label, icon, colour, amount (formatted), share.
  Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)

 public:
  explicit MoneyByMethodState(QObject* parent = nullptr);
  MoneyByMethodState(ReportLocalSource* source, QObject* parent);
  ~MoneyByMethodState() override;

  QString storeId() const { return QString::fromStdString(storeId_); }
  void setStoreId(const QString& id);
  qint64 start() const { return start_; }
  void setStart(qint64 ms);
  qint64 end() const { return end_; }
  void setEnd(qint64 ms);
  bool ready() const { return ready_; }
  bool empty() const { return rows_.empty(); }
  QVariantList rows() const;

  // Runs the query again (the card's rebuild).
  Q_INVOKABLE void refresh();

 signals:
  void inputsChanged();
  void rowsChanged();

 private:
  Task<> query(std::uint64_t ticket, std::string storeId, Window span);

  ReportLocalSource* source_;
  std::string storeId_;
  qint64 start_ = 0;
  qint64 end_ = 0;
  bool ready_ = false;
  std::vector<MethodRow> rows_;
  std::uint64_t generation_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::reports

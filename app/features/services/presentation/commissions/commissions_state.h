#pragma once
// The commission report of the current store as cards: the worker's name,
// "<count> services · <revenue> · <rate>%" and the commission. Loaded when
// the screen opens, on "Retry" and on pull-to-refresh; without a current
// store the error reads "No commission data yet". Only the answer to the
// latest request is applied (an older answer arriving last is dropped).
//
//   loading -> rows | error (the repository's message) | empty
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/either.h"
#include "core/storage/database/watched_list_model.h"
#include "core/utils/language.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/services/data/service_repository.h"

namespace qiro {
class StoreBloc;
class LocaleCubit;
}  // namespace qiro

namespace qiro::services {

struct CommissionCard {
  std::string key;  // the line's place in the report
  QString name;
  QString details;     // "3 services · 45,000 · 12.5%"
  QString commission;  // "5,625"
  bool operator==(const CommissionCard&) const = default;
};

// The card of one report line (US-English grouping in both languages).
CommissionCard commissionCard(const CommissionRow& row, std::size_t index, Language language);

class CommissionCardModel : public WatchedListModel<CommissionCard> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by CommissionsState")

 public:
  explicit CommissionCardModel(QObject* parent = nullptr);
};

struct CommissionsServices {
  StoreBloc* stores = nullptr;
  LocaleCubit* locale = nullptr;
  std::function<Task<Either<std::vector<CommissionRow>>>(std::string storeId)> fetch;

  static CommissionsServices fromRegistry();
};

class CommissionsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString error READ error NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(QObject* rows READ rows CONSTANT)

 public:
  explicit CommissionsState(QObject* parent = nullptr);
  CommissionsState(CommissionsServices services, QObject* parent);
  ~CommissionsState() override;

  bool loading() const { return loading_; }
  QString error() const { return error_; }
  bool empty() const { return !loading_ && error_.isEmpty() && model_->rows().empty(); }
  QObject* rows() const { return model_.get(); }
  const std::vector<CommissionCard>& cards() const { return model_->rows(); }

  Q_INVOKABLE void reload();
  Task<> load();

 signals:
  void changed();

 private:
  Language language() const;
  QString text(std::string_view key) const;
  // The cards of `rows_` in the language of the moment.
  void deliverCards();
  void onLanguageChanged();

  CommissionsServices services_;
  std::vector<CommissionRow> rows_;
  bool loading_ = true;
  QString error_;
  std::uint64_t requests_ = 0;
  std::unique_ptr<CommissionCardModel> model_;
  std::shared_ptr<Watch<std::vector<CommissionCard>>::State> feed_;
  LifeToken life_;
};

}  // namespace qiro::services

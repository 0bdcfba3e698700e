#pragma once
// The jobs screen: the current store's active jobs (newest first, following
// every change of a job), or its closed ones, and the "New job" sheet. A created job opens its
// detail at once; a failed creation says so in red. Without a current store
// there is no list and "New job" is off.
#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/storage/database/watched_list_model.h"
#include "features/services/domain/job_model.h"
#include "features/services/presentation/common/services_screen_services.h"

namespace qiro::services {

// The status's label key and its tone ("accent", "info", "success", "muted", "error").
struct JobStatusLook {
  const char* labelKey;
  const char* tone;
};
JobStatusLook jobStatusLook(std::string_view status);
// What a job still owes: its balance, except that a cancelled job owes
// nothing.
std::int64_t jobAmountOwed(const JobModel& job);

// The active jobs: jobId, title, customerName, hasCustomer, status,
// statusLabel, statusTone, totalText, paidText, balanceText, balanceDue
// (both of what is still owed) and balanceTone ("warning" while owed,
// "success" once paid, "muted" for a cancelled job).
class JobListModel : public WatchedListModel<JobModel> {
  Q_OBJECT

 public:
  explicit JobListModel(const ServicesScreenServices* services, QObject* parent = nullptr);
};

class JobsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasStore READ hasStore NOTIFY changed)
  // True until the first list arrives.
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(bool empty READ empty NOTIFY changed)
  Q_PROPERTY(bool creating READ creating NOTIFY changed)
  Q_PROPERTY(QAbstractListModel* jobs READ jobs CONSTANT)
  // False: the active jobs; true: the completed and cancelled ones, so that
  // a closed job (and a deposit it holds) can still be found.
  Q_PROPERTY(bool showClosed READ showClosed WRITE setShowClosed NOTIFY changed)

 public:
  explicit JobsState(QObject* parent = nullptr);
  JobsState(ServicesScreenServices services, QObject* parent);
  ~JobsState() override;

  bool hasStore() const { return !storeId_.empty(); }
  bool loading() const { return hasStore() && !delivered_; }
  bool empty() const { return hasStore() && delivered_ && model_->rowCount() == 0; }
  bool creating() const { return creating_; }
  bool showClosed() const { return showClosed_; }
  void setShowClosed(bool closed);
  QAbstractListModel* jobs() const { return model_.get(); }
  JobListModel& model() { return *model_; }

  // Subscribes to the current store's jobs again (after a store change).
  Q_INVOKABLE void refresh();
  // The sheet's "Create job": each field trimmed, an empty one absent.
  Q_INVOKABLE void createJob(const QString& label, const QString& customerName, const QString& customerPhone);
  Q_INVOKABLE void openJob(const QString& jobId);

  Task<> runCreate(std::optional<std::string> label, std::optional<std::string> name,
                   std::optional<std::string> phone);

 signals:
  void changed();
  void notice(const qiro::l10n::SnackText& message, const QString& kind);

 private:
  ServicesScreenServices services_;
  std::unique_ptr<JobListModel> model_;
  std::string storeId_;
  bool delivered_ = false;
  bool creating_ = false;
  bool showClosed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::services

/*
 * Feeds the jobs list with the current store's jobs and creates new ones. The refresh step points
 * the row model at one watched query, chosen by the store and the closed switch, and runs again
 * when either of them changes. The rows get their texts and tones through the status and amount
 * helpers at the top. Creation runs as a coroutine that may outlive the screen object, so it
 * shares a liveness flag with the destructor and tests it before touching members again.
 */
#include "features/services/presentation/jobs/jobs_state.h"

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/bloc/store_bloc.h"
#include "core/router/app_router.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/services/data/job_repository.h"

namespace qiro::services {

namespace jobs_state_detail {

// Text that is empty after trimming becomes nullopt, so "  Ann " gives "Ann" and "   " gives no
// value.
std::optional<std::string> trimmedOrNone(const QString& typed) {
  std::string t = text::trimmed(typed.toStdString());
  if (t.empty()) return std::nullopt;
  return t;
}

}  // namespace jobs_state_detail

// "Open" is the fallback, so a status not matched above it also gets the open label and the accent
// tone.
JobStatusLook jobStatusLook(std::string_view status) {
  if (status == job_status::inProgress) return {"jobsStatusInProgress", "info"};
  if (status == job_status::ready) return {"jobsStatusReady", "success"};
  if (status == job_status::completed) return {"jobsStatusCompleted", "muted"};
  if (status == job_status::cancelled) return {"jobsStatusCancelled", "error"};
  return {"jobsStatusOpen", "accent"};
}

// With a balance of 500, a ready job owes 500 and a cancelled one 0, which also turns balanceDue
// off for it.
std::int64_t jobAmountOwed(const JobModel& job) {
  return job.status == job_status::cancelled ? 0 : job.balance();
}

// The lambdas keep the services pointer and use it whenever a row is read, so the services must
// outlive this model.
JobListModel::JobListModel(const ServicesScreenServices* s, QObject* parent)
    : WatchedListModel(
          {{"jobId", [](const JobModel& j) { return QVariant(QString::fromStdString(j.id)); }},
           {"title", [](const JobModel& j) { return QVariant(QString::fromStdString(j.displayTitle())); }},
           {"customerName",
            [](const JobModel& j) { return QVariant(QString::fromStdString(j.customerName.value_or(""))); }},
           {"hasCustomer", [](const JobModel& j) { return QVariant(!j.customerName.value_or("").empty()); }},
           {"status", [](const JobModel& j) { return QVariant(QString::fromStdString(j.status)); }},
           {"statusLabel", [s](const JobModel& j) { return QVariant(s->text(jobStatusLook(j.status).labelKey)); }},
           {"statusTone", [](const JobModel& j) { return QVariant(QString::fromLatin1(jobStatusLook(j.status).tone)); }},
           {"totalText", [s](const JobModel& j) { return QVariant(s->money(j.shownTotal())); }},
           {"paidText", [s](const JobModel& j) { return QVariant(s->money(j.amountPaid)); }},
           {"balanceText", [s](const JobModel& j) { return QVariant(s->money(jobAmountOwed(j))); }},
           {"balanceDue", [](const JobModel& j) { return QVariant(jobAmountOwed(j) > 0); }},
           {"balanceTone", [](const JobModel& j) {
              // Cancelled has to be tested first: such a job owes 0 and would otherwise take the
              // "success" tone of a paid one.
              return QVariant(QString::fromLatin1(j.status == job_status::cancelled ? "muted"
                                                  : jobAmountOwed(j) > 0          ? "warning"
                                                                                  : "success"));
            }}},
          [](const JobModel& j) { return j.id; }, parent) {}

JobsState::JobsState(QObject* parent) : JobsState(ServicesScreenServices::inForce(), parent) {}

// The model is given the address of the member, not of the parameter. services_ is declared before
// model_, so it is built first and destroyed last.
JobsState::JobsState(ServicesScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)), model_(std::make_unique<JobListModel>(&services_)) {
  // empty() depends on the row count, so changes to the number of rows must be announced as
  // changes of this object too.
  connect(model_.get(), &QAbstractItemModel::rowsInserted, this, &JobsState::changed);
  connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, &JobsState::changed);
  connect(model_.get(), &QAbstractItemModel::modelReset, this, &JobsState::changed);
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, [this] {
      // Other store state changes keep the same id and leave the running watch alone.
      if (services_.currentStoreId() != storeId_) refresh();
    });
  // The status chips are labelled in the language of the moment.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, [this] {
      model_->rereadValues();
      emit changed();
    });
  refresh();
}

// A creation still waiting holds its own copy of the pointer, so it can read this false after the
// object is gone.
JobsState::~JobsState() { *alive_ = false; }

void JobsState::refresh() {
  storeId_ = services_.currentStoreId();
  delivered_ = false;
  if (storeId_.empty() || !services_.jobs) {
    // An empty watch replaces the previous store's one, so its jobs do not stay listed.
    model_->setWatch({});
    emit changed();
    return;
  }
  Watch<std::vector<JobModel>> watch =
      showClosed_ ? services_.jobs->watchClosedJobs(storeId_) : services_.jobs->watchActiveJobs(storeId_);
  model_->setWatch(std::move(watch));
  // The model takes the data callback; the first delivery is told apart here.
  delivered_ = true;
  emit changed();
}

void JobsState::setShowClosed(bool closed) {
  // Setting the same value again does not restart the watch.
  if (closed == showClosed_) return;
  showClosed_ = closed;
  refresh();
}

void JobsState::createJob(const QString& label, const QString& customerName, const QString& customerPhone) {
  namespace d = jobs_state_detail;
  // A second tap while a creation is running is ignored, which avoids a duplicate job.
  if (creating_ || !hasStore()) return;
  detach(runCreate(d::trimmedOrNone(label), d::trimmedOrNone(customerName), d::trimmedOrNone(customerPhone)));
}

void JobsState::openJob(const QString& jobId) {
  if (services_.navigator) detach(services_.navigator->push("/job-detail", QVariant(jobId)));
}

Task<> JobsState::runCreate(std::optional<std::string> label, std::optional<std::string> name,
                            std::optional<std::string> phone) {
  const std::shared_ptr<bool> alive = alive_;
  // Kept as a local, so the id stays the same for the whole creation even if the store changes
  // during the wait.
  const std::string storeId = services_.currentStoreId();
  if (storeId.empty() || !services_.jobs) co_return;
  creating_ = true;
  emit changed();
  std::optional<JobModel> job;
  try {
    job = co_await services_.jobs->createJob(std::move(name), std::move(phone), std::move(label), storeId);
  } catch (const std::exception& e) {
    // Only logs here; job stays empty, and that is what leads to the red notice below.
    logLine("JobsState", std::string("the job was not created: ") + e.what());
  }
  // Must come before any member is used or signal emitted, since the object may have been
  // destroyed during the wait.
  if (!*alive) co_return;
  creating_ = false;
  emit changed();
  if (!job) {
    emit notice(l10n::SnackText::key("jobFailed"), QStringLiteral("error"));
    co_return;
  }
  openJob(QString::fromStdString(job->id));
}

}  // namespace qiro::services

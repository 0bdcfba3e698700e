/*
 * Drives one job's detail screen: it loads the job, formats it for the view and sends each change
 * to the job repository. Setting the job id starts bootstrap(), which collects the signed-in user
 * and the worker names before reading the job. Changes to the job go through run(), which raises
 * busy_, awaits the action, reads the job again and reports failures as a notice. Adding an item
 * is a dialogue in steps: loadCatalog(), pickOption(), setPendingPrice() where a price is needed,
 * then addPending(), with the choice held in pending_. Coroutines copy alive_ and test it after
 * each wait before touching members.
 */
#include "features/services/presentation/detail/job_detail_state.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/error/error_presentation.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/json.h"
#include "core/utils/log.h"
#include "core/utils/money_input.h"
#include "core/utils/task.h"
#include "core/utils/text.h"
#include "features/services/data/job_repository.h"

namespace qiro::services {

namespace job_detail_detail {

// The id is made here, before the line is saved, as a lower-case UUID without braces.
std::string newLineId() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString(); }

// Keeps one entry per id. A known id gets the new name but keeps its place, so the signed-in user,
// added first by bootstrap(), stays first when the directory lists them again.
void putWorker(std::vector<std::pair<std::string, std::string>>& workers, const std::string& id, std::string name) {
  for (auto& [known, shown] : workers) {
    if (known == id) {
      shown = std::move(name);
      return;
    }
  }
  workers.emplace_back(id, std::move(name));
}

}  // namespace job_detail_detail

namespace {
// The checkout; a job that has gone counts as a failure.
Task<> completeOrRefuse(JobRepository& jobs, std::string id, std::string salesperson) {
  // An empty result is turned into an exception so that run() takes its failure path instead of
  // reporting a completed checkout.
  const std::optional<JobModel> closed = co_await jobs.completeJob(id, std::move(salesperson));
  if (!closed) throw JobRefused("no job " + id);
}
}  // namespace

namespace jdd = job_detail_detail;

JobDetailState::JobDetailState(QObject* parent) : JobDetailState(ServicesScreenServices::inForce(), parent) {}

JobDetailState::JobDetailState(ServicesScreenServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Signal to signal: a language change makes the view read every property notified by changed()
  // again, and the getters build their texts afresh.
  if (services_.locale) connect(services_.locale, &LocaleCubit::localeChanged, this, &JobDetailState::changed);
}

// Coroutines still waiting hold their own copy of this pointer, so they can read false after the
// object has gone.
JobDetailState::~JobDetailState() { *alive_ = false; }

void JobDetailState::setJobId(const QString& id) {
  const std::string next = id.toStdString();
  // started_ lets the very first id through even if it equals the initial jobId_; after that,
  // setting the same id again does not reload.
  if (started_ && next == jobId_) return;
  jobId_ = next;
  started_ = true;
  emit changed();
  detach(bootstrap());
}

QString JobDetailState::title() const {
  return job_ ? QString::fromStdString(job_->displayTitle()) : services_.text("jobTitleLoading");
}

QString JobDetailState::customerLine() const {
  if (!job_) return {};
  const std::string name = job_->customerName.value_or("");
  if (name.empty()) return {};
  const std::string phone = job_->customerPhone.value_or("");
  return QString::fromStdString(phone.empty() ? name : name + " · " + phone);
}

QString JobDetailState::workerName(const std::optional<std::string>& id) const {
  if (!id) return {};
  for (const auto& [known, name] : workers_) {
    if (known == *id) return QString::fromStdString(name);
  }
  return {};
}

QVariantList JobDetailState::items() const {
  QVariantList out;
  if (!job_) return out;
  const bool closed = job_->isClosed();
  for (const JobItemModel& item : job_->items) {
    // Only service lines show a worker. If the performer is unset or not in workers_, an open job
    // shows the assign text and a closed one shows nothing.
    const QString worker = item.isService() ? workerName(item.performedBy) : QString();
    QString workerText;
    if (item.isService()) {
      if (!worker.isEmpty()) {
        workerText = services_.text("jobBy") + worker;
      } else if (!closed) {
        workerText = services_.text("jobAssignWorker");
      }
    }
    out.append(QVariantMap{{"id", QString::fromStdString(item.id)},
                           {"name", QString::fromStdString(item.itemName)},
                           {"quantityLine", QString::number(item.quantity) + QStringLiteral(" × ") + money(item.unitPrice)},
                           {"isService", item.isService()},
                           {"workerText", workerText},
                           {"workerKnown", !worker.isEmpty()},
                           {"workerTappable", item.isService() && !closed},
                           {"totalText", money(item.totalPrice)}});
  }
  return out;
}

QVariantList JobDetailState::payments() const {
  QVariantList out;
  if (!job_) return out;
  // Dates use English month names whatever the app language, in the device's local time zone.
  const QLocale english(QLocale::English);
  for (const JobPaymentModel& p : job_->payments) {
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(
        std::chrono::duration_cast<std::chrono::milliseconds>(p.paidAt.time_since_epoch()).count());
    out.append(QVariantMap{{"amountText", money(p.amount)},
                           {"method", QString::fromStdString(p.method)},
                           {"dayText", english.toString(at.toLocalTime(), QStringLiteral("d MMM"))}});
  }
  return out;
}

QString JobDetailState::remainingNote() const {
  // The note appears only while an open job has items and something left to pay.
  if (!job_ || job_->isClosed() || job_->items.empty() || job_->balance() <= 0) return {};
  return services_.text("jobRemainingBefore") + money(job_->balance()) + services_.text("jobRemainingAfter");
}

QString JobDetailState::completeLabel() const {
  return services_.text(busy_ ? "jobWorking" : "jobCompleteCheckout");
}

QString JobDetailState::currencySymbol() const {
  const auto symbol = services_.currency().symbol;
  return QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
}

Result<std::int64_t> JobDetailState::promptAnswer(const QString& typed, std::optional<std::int64_t> maximum,
                                                  const QiroCurrency& currency, Language language) {
  const std::string text = typed.toStdString();
  // Blank input is an answer of 0, not an error. A value above the maximum is lowered to it
  // without a message: with a maximum of 5000, typing 8000 gives 5000. Text that is not an amount
  // returns the reader's error.
  if (text::trimmedView(text).empty()) return 0;
  const auto value = readMoneyInput(text, currency, language);
  if (!value) return value;
  if (maximum && *value > *maximum) return *maximum;
  return *value;
}

std::optional<std::int64_t> JobDetailState::answerOrSay(const QString& typed, std::optional<std::int64_t> maximum) {
  const auto value = promptAnswer(typed, maximum, services_.currency(), services_.language());
  if (!value) {
    emit notice(l10n::SnackText::failure(value.error().message), QStringLiteral("error"));
    return std::nullopt;
  }
  return *value;
}

// ---- start and the one routine of every change -------------------------------------

Task<> JobDetailState::bootstrap() {
  const std::shared_ptr<bool> alive = alive_;
  // The translated "me" text is the fallback name; a non-blank fullName in the stored user
  // replaces it below.
  meName_ = services_.text("jobMe").toStdString();
  if (services_.secure) {
    try {
      const std::optional<std::string> stored =
          co_await services_.secure->read(std::string(SecureStorageService::kUserData));
      if (!*alive) co_return;
      if (stored) {
        const std::optional<Json> user = json::tryParse(*stored);
        if (user && user->is_object()) {
          const auto id = user->find("id");
          if (id != user->end() && id->is_string()) meId_ = id->get<std::string>();
          const auto name = user->find("fullName");
          if (name != user->end() && name->is_string() && !text::trimmed(name->get<std::string>()).empty()) {
            meName_ = name->get<std::string>();
          }
          // Without an id the user cannot be matched to a line's performer, so no worker entry is
          // made.
          if (!meId_.empty()) jdd::putWorker(workers_, meId_, meName_);
        }
      }
    } catch (const std::exception&) {
      // An unreadable user leaves me as it was.
    }
  }
  // Runs after the stored user is read, so a directory entry with the same id overrides the name
  // found there. A failed or missing directory leaves the workers gathered so far.
  if (services_.members) {
    const std::string storeId = services_.currentStoreId();
    std::optional<std::vector<WorkerMember>> members;
    try {
      members = co_await services_.members(storeId);
    } catch (const std::exception&) {
      members.reset();
    }
    if (!*alive) co_return;
    if (members) {
      for (const WorkerMember& m : *members) {
        std::string name = m.fullName;
        // The shown name falls back from full name to email to a generic worker text, so no entry
        // is left nameless.
        if (text::trimmed(name).empty()) name = m.email.value_or("");
        if (name.empty()) name = services_.text("jobWorker").toStdString();
        jdd::putWorker(workers_, m.id, std::move(name));
      }
    }
  }
  co_await reload();
}

Task<> JobDetailState::reload() {
  const std::shared_ptr<bool> alive = alive_;
  if (!services_.jobs) co_return;
  // If the repository finds no job, job_ becomes empty, and the getters fall back to their empty
  // or loading values.
  std::optional<JobModel> job = co_await services_.jobs->getJob(jobId_);
  if (!*alive) co_return;
  job_ = std::move(job);
  emit changed();
}

// The action is taken by value, so it lives in this coroutine's frame for as long as the awaited
// task may need its captures. The result is true only when both the action and the read after it
// succeeded and this object still exists.
Task<bool> JobDetailState::run(std::function<Task<>()> action) {
  const std::shared_ptr<bool> alive = alive_;
  busy_ = true;
  emit changed();
  bool ok = true;
  // This general message stands unless a more specific handler replaces it. Handlers are tried in
  // order, so the stock and amount cases must come before std::exception.
  l10n::SnackText failure = l10n::SnackText::key("jobFailed");
  try {
    co_await action();
    if (!*alive) co_return false;
    // The screen shows what the repository now holds, not a local guess at the result. An
    // exception from this read is reported like a failed action, and job_ keeps its earlier value.
    std::optional<JobModel> job = co_await services_.jobs->getJob(jobId_);
    if (!*alive) co_return false;
    job_ = std::move(job);
  } catch (const JobOutOfStock& e) {
    failure = l10n::SnackText::key("jobNotEnoughStock", {QString::fromStdString(e.productName), QString::number(e.left)});
    ok = false;
  } catch (const money::AmountOutOfBounds& e) {
    logLine("JobDetailState", std::string("a job change was refused: ") + e.what());
    failure = l10n::SnackText::inEach([](Language l) { return amountTooLargeText(l); });
    ok = false;
  } catch (const std::exception& e) {
    logLine("JobDetailState", std::string("a job change failed: ") + e.what());
    ok = false;
  }
  // The handlers above can also be reached after the object was destroyed during a wait, so this
  // test must come before the notice and busy_.
  if (!*alive) co_return false;
  if (!ok) emit notice(failure, QStringLiteral("error"));
  busy_ = false;
  emit changed();
  co_return ok;
}

// ---- status, discount, checkout -------------------------------------------------

void JobDetailState::setStatus(const QString& status) {
  if (busy_ || !job_ || isCompleted() || !services_.jobs) return;
  const std::string storeId = services_.currentStoreId();
  JobRepository* jobs = services_.jobs;
  const std::string id = jobId_;
  // The lambda carries copies of the id, store and status, so it does not read this object when
  // run() calls it.
  detach(run([jobs, id, storeId, value = status.toStdString()]() { return jobs->setStatus(id, storeId, value); }));
}

void JobDetailState::cancelJob() {
  if (busy_ || !job_ || isClosed() || !services_.jobs) return;
  detach(runCancel());
}

Task<> JobDetailState::runCancel() {
  const std::shared_ptr<bool> alive = alive_;
  JobRepository* jobs = services_.jobs;
  // Taken before the cancel because run() replaces job_ with the job as read afterwards.
  const std::int64_t deposit = job_->amountPaid;
  std::function<Task<>()> cancel = [jobs, id = jobId_, storeId = services_.currentStoreId()]() {
    return jobs->cancelJob(id, storeId);
  };
  const bool done = co_await run(std::move(cancel));
  // The deposit message follows only a cancel that went through; after a failure run() has already
  // shown its own notice.
  if (done && *alive && deposit > 0) {
    emit notice(l10n::SnackText::key("jobCancelledDeposit", {money(deposit)}), QStringLiteral("warning"));
  }
}

QString JobDetailState::cancelMessage() const {
  if (!job_ || job_->amountPaid <= 0) return services_.text("jobCancelMessage");
  return services_.text("jobCancelDepositMessage").arg(money(job_->amountPaid));
}

QString JobDetailState::discountPrefill() const {
  // No discount opens an empty field rather than "0".
  if (!job_ || job_->discountAmount < 1) return {};
  return QString::number(job_->discountAmount);
}

void JobDetailState::setDiscount(const QString& typed) {
  if (busy_ || !job_ || isClosed() || !services_.jobs) return;
  // The discount cannot exceed the items' total: with items worth 10000, typing 12000 stores
  // 10000. A blank field stores 0, which removes the discount.
  const auto answered = answerOrSay(typed, job_->itemsTotal());
  if (!answered) return;
  const std::int64_t discount = *answered;
  JobRepository* jobs = services_.jobs;
  detach(run([jobs, id = jobId_, storeId = services_.currentStoreId(), discount]() {
    return jobs->updateMeta(id, storeId, discount);
  }));
}

QString JobDetailState::completeMessage() const {
  return services_.text("jobSaleBefore") + totalText() + services_.text("jobSaleAfter");
}

void JobDetailState::complete() {
  if (!canComplete() || !services_.jobs) return;
  // When the stored user gave no id, the checkout is recorded under the literal "unknown".
  detach(runComplete(meId_.empty() ? std::string("unknown") : meId_));
}

Task<> JobDetailState::runComplete(std::string salesperson) {
  const std::shared_ptr<bool> alive = alive_;
  JobRepository* jobs = services_.jobs;
  // Built apart from the co_await (GCC 12 would destroy the temporary twice).
  std::function<Task<>()> checkout = [jobs, id = jobId_, salesperson]() {
    return completeOrRefuse(*jobs, id, salesperson);
  };
  const bool done = co_await run(std::move(checkout));
  if (done && *alive) emit notice(l10n::SnackText::key("jobCompleted"), QStringLiteral("neutral"));
}

// ---- items ---------------------------------------------------------------------

void JobDetailState::loadCatalog() {
  if (busy_ || !job_ || isClosed() || !services_.jobs) return;
  detach(runCatalog());
}

Task<> JobDetailState::runCatalog() {
  // This read does not go through run(), so busy_ stays unset and the job is not read again.
  const std::shared_ptr<bool> alive = alive_;
  std::vector<JobCatalogOption> options;
  try {
    options = co_await services_.jobs->catalogOptions(services_.currentStoreId());
  } catch (const std::exception& e) {
    logLine("JobDetailState", std::string("the catalogue was not read: ") + e.what());
    // A failed read is treated as an empty catalogue, so both end in the same notice below.
    options.clear();
  }
  if (!*alive) co_return;
  // Kept because the view only sends back a position; pickOption() resolves it against this list.
  catalog_ = std::move(options);
  if (catalog_.empty()) {
    emit notice(l10n::SnackText::key("jobCatalogEmpty"), QStringLiteral("error"));
    co_return;
  }
  QVariantList shown;
  for (std::size_t i = 0; i < catalog_.size(); ++i) {
    const JobCatalogOption& o = catalog_[i];
    shown.append(QVariantMap{
        {"index", static_cast<int>(i)},
        {"kind", QString::fromStdString(o.kind)},
        {"name", QString::fromStdString(o.name)},
        {"priceText", o.isService() && o.price <= 0 ? services_.text("jobSetPriceAtAdd") : money(o.price)}});
  }
  emit catalogReady(shown);
}

void JobDetailState::pickOption(int index) {
  // Any earlier choice is dropped first, so a bad index or an out-of-stock product leaves nothing
  // pending for addPending().
  pending_.reset();
  if (index < 0 || static_cast<std::size_t>(index) >= catalog_.size()) return;
  const JobCatalogOption& option = catalog_[static_cast<std::size_t>(index)];
  // A product with unknown stock counts as having none; services have no stock test.
  if (!option.isService() && option.stock.value_or(0) < 1) {
    emit notice(l10n::SnackText::key("jobOutOfStock"), QStringLiteral("error"));
    return;
  }
  pending_ = option;
  pendingPrice_ = option.price;
  // A service without a set price waits here: the view asks for one and answers through
  // setPendingPrice().
  if (option.isService() && option.price <= 0) {
    emit priceNeeded(services_.text("jobPriceFor") + QString::fromStdString(option.name));
    return;
  }
  // A catalogue price takes the same route as a typed one, which leads straight to the quantity
  // question.
  setPendingPrice(QString::number(option.price));
}

void JobDetailState::setPendingPrice(const QString& typed) {
  if (!pending_) return;
  const auto price = answerOrSay(typed, std::nullopt);
  // A refused price also drops the choice, so the item has to be picked again.
  if (!price) {
    pending_.reset();
    return;
  }
  pendingPrice_ = *price;
  // A product is limited to its stock and a service to kServiceMaxQuantity. The extra cap on the
  // next line applies before the value is narrowed to int.
  const std::int64_t maximum = pending_->isService() ? kServiceMaxQuantity : pending_->stock.value_or(0);
  emit quantityNeeded(1, pending_->isService(), static_cast<int>(std::min<std::int64_t>(maximum, kServiceMaxQuantity * 1000)),
                      QString::fromStdString(pending_->name));
}

void JobDetailState::addPending(int quantity) {
  // The job may have closed or become busy while the dialogs were open, so the state is tested
  // again here.
  if (!pending_ || quantity < 1 || busy_ || !job_ || isClosed()) return;
  const JobCatalogOption option = std::move(*pending_);
  // Moving out of an optional leaves it engaged, so it must be reset. The choice is used up even
  // if the amount is refused below.
  pending_.reset();
  JobItemModel item;
  item.id = jdd::newLineId();
  item.jobId = jobId_;
  item.itemType = option.kind;
  item.itemName = option.name;
  item.quantity = quantity;
  item.unitPrice = pendingPrice_;
  // A line, and the job with it, stays within the money bound.
  money::Sum jobTotal = job_->itemsSum();
  // Adds the new line to the sum of the existing ones: lines of 4000 plus 3 at 2000 make 10000,
  // and that whole sum is what must stay in bounds.
  jobTotal.addProduct(item.unitPrice, item.quantity);
  const auto line = money::times(item.unitPrice, item.quantity);
  // The line's product has to be tested before it is dereferenced below, since it holds no value
  // when the multiplication is out of bounds.
  if (!line || !jobTotal.ok()) {
    emit notice(l10n::SnackText::inEach([](Language l) { return amountTooLargeText(l); }), QStringLiteral("error"));
    return;
  }
  item.totalPrice = *line;
  // A service is credited to the signed-in user when known, and assignWorker() can change that
  // later. A product line gets no performer.
  if (option.isService()) {
    item.storeServiceId = option.id;
    if (!meId_.empty()) item.performedBy = meId_;
  } else {
    item.productId = option.id;
  }
  // Edits are made on a copy; job_ changes only when run() reads the saved job, so a failed save
  // leaves the shown items as they were.
  std::vector<JobItemModel> next = job_->items;
  next.push_back(std::move(item));
  saveItems(std::move(next));
}

void JobDetailState::removeItem(const QString& itemId) {
  if (busy_ || !job_ || isClosed()) return;
  std::vector<JobItemModel> next;
  // Every line but the matching one is kept in order. An id that matches nothing saves the same
  // list again.
  for (const JobItemModel& item : job_->items) {
    if (QString::fromStdString(item.id) != itemId) next.push_back(item);
  }
  saveItems(std::move(next));
}

QVariantList JobDetailState::workerChoices(const QString& itemId) const {
  QVariantList out;
  // Stays empty for an unknown line or one without a performer, and then no choice is marked
  // current.
  std::optional<std::string> current;
  if (job_) {
    for (const JobItemModel& item : job_->items) {
      if (QString::fromStdString(item.id) == itemId) current = item.performedBy;
    }
  }
  for (const auto& [id, name] : workers_) {
    out.append(QVariantMap{{"id", QString::fromStdString(id)},
                           {"name", QString::fromStdString(name)},
                           {"current", current && *current == id}});
  }
  return out;
}

void JobDetailState::assignWorker(const QString& itemId, const QString& workerId) {
  if (busy_ || !job_ || isClosed() || workers_.empty()) return;
  std::vector<JobItemModel> next = job_->items;
  for (JobItemModel& item : next) {
    if (QString::fromStdString(item.id) == itemId) item.performedBy = workerId.toStdString();
  }
  saveItems(std::move(next));
}

void JobDetailState::saveItems(std::vector<JobItemModel> items) {
  if (!services_.jobs) return;
  JobRepository* jobs = services_.jobs;
  // The lambda owns the list, and run() keeps the lambda alive while the save is awaited.
  detach(run([jobs, id = jobId_, storeId = services_.currentStoreId(), items = std::move(items)]() {
    return jobs->saveItems(id, storeId, items);
  }));
}

// ---- deposits --------------------------------------------------------------------

QString JobDetailState::depositPrefill() const {
  // With nothing left to pay the field opens empty; otherwise it offers the whole balance.
  if (!job_ || job_->balance() < 1) return {};
  return QString::number(job_->balance());
}

void JobDetailState::addDeposit(const QString& typed) {
  if (busy_ || !canDeposit() || !services_.jobs) return;
  // A deposit is capped at the balance: with 3000 left, typing 5000 pays 3000.
  const auto answered = answerOrSay(typed, job_->balance());
  // Blank or zero input ends here without a message, so no empty payment is recorded.
  if (!answered || *answered <= 0) return;
  const std::int64_t amount = *answered;
  JobRepository* jobs = services_.jobs;
  detach(run([jobs, id = jobId_, storeId = services_.currentStoreId(), amount]() {
    return jobs->addPayment(id, storeId, amount);
  }));
}

}  // namespace qiro::services

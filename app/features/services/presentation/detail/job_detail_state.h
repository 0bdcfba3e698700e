#pragma once
// The job detail screen: one job from intake to checkout. The header with
// its status chips and "Cancel", the items with their workers, the payments
// with deposits, the totals with the discount, and "Complete & checkout".
//
// Every change goes through one routine: busy on (every control off), the
// change, the job read again; a failure shows "Something went wrong, please
// try again." in red and leaves the job shown as it was. The workers are the
// signed-in user ("me", first) and the store's members.
//
// The amount prompts read what is typed as an amount in the store's
// currency: an empty answer is 0, and text that is not an amount is refused
// with a red message. A product without stock opens no quantity sheet.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/l10n/snack_text.h"
#include "core/error/result.h"
#include "core/utils/currency.h"
#include "core/utils/language.h"
#include "features/services/domain/job_model.h"
#include "features/services/presentation/common/services_screen_services.h"

namespace qiro::services {

class JobDetailState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString jobId READ jobId WRITE setJobId NOTIFY changed)
  Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString customerLine READ customerLine NOTIFY changed)
  Q_PROPERTY(QString status READ status NOTIFY changed)
  Q_PROPERTY(bool isClosed READ isClosed NOTIFY changed)
  Q_PROPERTY(bool isCompleted READ isCompleted NOTIFY changed)
  // [{id, name, quantityLine, isService, workerText, workerKnown, workerTappable, totalText}]
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)
  // [{amountText, method, dayText}]
  Q_PROPERTY(QVariantList payments READ payments NOTIFY changed)
  Q_PROPERTY(QString subtotalText READ subtotalText NOTIFY changed)
  Q_PROPERTY(QString discountText READ discountText NOTIFY changed)
  Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
  Q_PROPERTY(QString paidText READ paidText NOTIFY changed)
  Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
  Q_PROPERTY(bool balanceDue READ balanceDue NOTIFY changed)
  Q_PROPERTY(QString remainingNote READ remainingNote NOTIFY changed)
  Q_PROPERTY(bool canComplete READ canComplete NOTIFY changed)
  Q_PROPERTY(bool canDeposit READ canDeposit NOTIFY changed)
  Q_PROPERTY(QString completeLabel READ completeLabel NOTIFY changed)
  Q_PROPERTY(QString currencySymbol READ currencySymbol NOTIFY changed)
  Q_PROPERTY(bool hasWorkers READ hasWorkers NOTIFY changed)

 public:
  static constexpr std::int64_t kServiceMaxQuantity = 9999;

  explicit JobDetailState(QObject* parent = nullptr);
  JobDetailState(ServicesScreenServices services, QObject* parent);
  ~JobDetailState() override;

  QString jobId() const { return QString::fromStdString(jobId_); }
  void setJobId(const QString& id);
  bool loaded() const { return job_.has_value(); }
  bool busy() const { return busy_; }
  QString title() const;
  QString customerLine() const;
  QString status() const { return job_ ? QString::fromStdString(job_->status) : QString(); }
  bool isClosed() const { return job_ && job_->isClosed(); }
  bool isCompleted() const { return job_ && job_->status == job_status::completed; }
  QVariantList items() const;
  QVariantList payments() const;
  QString subtotalText() const { return job_ ? services_.money(job_->shownItemsTotal()) : money(0); }
  QString discountText() const { return QStringLiteral("- ") + money(job_ ? job_->discountAmount : 0); }
  QString totalText() const { return job_ ? services_.money(job_->shownTotal()) : money(0); }
  QString paidText() const { return money(job_ ? job_->amountPaid : 0); }
  QString balanceText() const { return money(job_ ? job_->balance() : 0); }
  bool balanceDue() const { return job_ && job_->balance() > 0; }
  QString remainingNote() const;
  bool canComplete() const { return job_ && !job_->isClosed() && !job_->items.empty() && job_->balance() == 0 && !busy_; }
  bool canDeposit() const { return job_ && !job_->isClosed() && job_->balance() > 0; }
  QString completeLabel() const;
  QString currencySymbol() const;
  bool hasWorkers() const { return !workers_.empty(); }

  const std::optional<JobModel>& job() const { return job_; }
  const std::vector<std::pair<std::string, std::string>>& workers() const { return workers_; }
  const std::string& meId() const { return meId_; }

  // Status chips and the header's "Cancel" (after its confirmation).
  Q_INVOKABLE void setStatus(const QString& status);
  Q_INVOKABLE void cancelJob();
  // The cancel question: what happens to a deposit the job holds, if any.
  Q_INVOKABLE QString cancelMessage() const;
  // The discount prompt: its prefill ("" without a discount) and its answer.
  Q_INVOKABLE QString discountPrefill() const;
  Q_INVOKABLE void setDiscount(const QString& typed);
  // "Complete & checkout": the confirmation's text, then the checkout.
  Q_INVOKABLE QString completeMessage() const;
  Q_INVOKABLE void complete();

  // Adding an item: the catalogue (catalogReady or a red notice), the
  // option picked (priceNeeded, quantityNeeded or a red notice), its typed
  // price, then the quantity.
  Q_INVOKABLE void loadCatalog();
  Q_INVOKABLE void pickOption(int index);
  Q_INVOKABLE void setPendingPrice(const QString& typed);
  Q_INVOKABLE void addPending(int quantity);
  Q_INVOKABLE void removeItem(const QString& itemId);
  // The worker picker: [{id, name, current}] for the item; then the choice.
  Q_INVOKABLE QVariantList workerChoices(const QString& itemId) const;
  Q_INVOKABLE void assignWorker(const QString& itemId, const QString& workerId);
  // The deposit prompt: its prefill (the balance) and its answer.
  Q_INVOKABLE QString depositPrefill() const;
  Q_INVOKABLE void addDeposit(const QString& typed);

  // What a prompt answers for typed text: 0 when empty, else the amount read
  // (capped at `maximum` when given), or the message refusing it.
  static Result<std::int64_t> promptAnswer(const QString& typed, std::optional<std::int64_t> maximum,
                                           const QiroCurrency& currency, Language language);

  Task<> bootstrap();
  Task<> reload();
  // The one routine of every change; true when the change and the reload went through.
  Task<bool> run(std::function<Task<>()> action);
  Task<> runCatalog();
  Task<> runComplete(std::string salesperson);
  Task<> runCancel();
  const std::vector<JobCatalogOption>& catalog() const { return catalog_; }

 signals:
  void changed();
  void notice(const qiro::l10n::SnackText& message, const QString& kind);
  // [{index, kind, name, priceText}]
  void catalogReady(const QVariantList& options);
  void priceNeeded(const QString& title);
  void quantityNeeded(int current, bool isService, int maximum, const QString& name);

 private:
  QString money(std::int64_t amount) const { return services_.money(amount); }
  QString workerName(const std::optional<std::string>& id) const;
  void saveItems(std::vector<JobItemModel> items);
  // The prompt's answer, or nothing after a red message refusing it.
  std::optional<std::int64_t> answerOrSay(const QString& typed, std::optional<std::int64_t> maximum);

  ServicesScreenServices services_;
  std::string jobId_;
  std::optional<JobModel> job_;
  bool busy_ = false;
  bool started_ = false;
  std::string meId_;
  std::string meName_;  // "Me" until the signed-in user is read
  std::vector<std::pair<std::string, std::string>> workers_;
  std::vector<JobCatalogOption> catalog_;
  std::optional<JobCatalogOption> pending_;
  std::int64_t pendingPrice_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::services

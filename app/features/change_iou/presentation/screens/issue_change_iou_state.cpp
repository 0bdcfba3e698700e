/*
 * Drives the issue screen, from the typed name and amount to the code shown to the customer. The
 * setters store what the view passes in and emit changed, on which the view reads the derived
 * texts again. Generating a code checks the input first, then reads the store and employee ids,
 * then has the book write the IOU; its result lands in the issued fields, and a failure goes out
 * as a message. The loading flag spans that whole wait, and after each wait the task checks that
 * this object still exists before touching it.
 */
#include "features/change_iou/presentation/screens/issue_change_iou_state.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/code_generator.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/change_iou/data/change_iou_repository.h"
#include "features/change_iou/domain/iou_amount.h"
#include "features/change_iou/presentation/screens/change_iou_texts.h"

namespace qiro::change_iou {

namespace {

std::optional<std::string> nonEmpty(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return text.toStdString();
}

}  // namespace

IssueChangeIouState::IssueChangeIouState(QObject* parent)
    : IssueChangeIouState(ChangeIouServices::fromRegistry(), parent) {}

IssueChangeIouState::IssueChangeIouState(ChangeIouServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // language() calls this function even when the view has chosen a language, because value_or
  // evaluates its argument first, so it must not be empty.
  if (!services_.language) services_.language = [] { return Language::english; };
  watchStores();
}

IssueChangeIouState::~IssueChangeIouState() = default;

void IssueChangeIouState::watchStores() {
  // Rights and currency come from the store state, so a change there has to refresh the view as
  // well.
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &IssueChangeIouState::changed);
}

Language IssueChangeIouState::language() const { return language_.value_or(services_.language()); }

QString IssueChangeIouState::text(const char* key) const {
  return l10n::featureText(kChangeIouTexts, key, language());
}

void IssueChangeIouState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // With no language chosen yet the comparison is false, so the first call stores its choice and
  // emits even when it matches the device's language.
  if (language_ == next) return;
  language_ = next;
  emit changed();
}

void IssueChangeIouState::setChangeAmount(qint64 amount) {
  changeAmount_ = amount;
  // Prefills the field with the full change owed; zero or less leaves it blank for the user to
  // fill.
  amountText_ = amount > 0 ? QString::number(amount) : QString();
  emit changed();
}

void IssueChangeIouState::setSaleId(const QString& id) {
  saleId_ = id;
  emit changed();
}

void IssueChangeIouState::setCustomerName(const QString& name) {
  customerName_ = name;
  // The given name only prefills the field; later typing changes nameText_ and leaves
  // customerName_ as it was.
  nameText_ = name;
  emit changed();
}

void IssueChangeIouState::setCustomerId(const QString& id) {
  customerId_ = id;
  emit changed();
}

void IssueChangeIouState::setAmountText(const QString& text) {
  // While an error is shown, even the same text goes through, so that the error is cleared.
  if (text == amountText_ && errorText_.isEmpty()) return;
  amountText_ = text;
  errorText_.clear();
  emit changed();
}

void IssueChangeIouState::setNameText(const QString& text) {
  if (text == nameText_) return;
  nameText_ = text;
  emit changed();
}

QString IssueChangeIouState::currencySymbol() const {
  return QString::fromUtf8(currencyOf(services_.stores).symbol.data(), qsizetype(currencyOf(services_.stores).symbol.size()));
}

QString IssueChangeIouState::hintText() const {
  if (manual()) return text("iouHintManual");
  return text("iouHintOwedBefore") + iouMoney(services_.stores, changeAmount_) + text("iouHintOwedAfter");
}

bool IssueChangeIouState::canIssue() const { return iouRightGranted(services_.stores, "can_issue_iou"); }

QString IssueChangeIouState::issuedAmountText() const {
  const auto amount = parseIouAmount(amountText_.toStdString());
  // Parsed again from the field, since the amount issued may be less than the change owed: with
  // 700 owed and "500" typed, the text names 500.
  return iouMoney(services_.stores, amount.value_or(changeAmount_)) + text("iouOwedSuffix");
}

void IssueChangeIouState::generateCode() { detach(generateCodeTask()); }

Task<> IssueChangeIouState::generateCodeTask() {
  // loading_ is set before the first wait, so a second tap during the wait ends here and cannot
  // issue a second IOU.
  if (loading_ || issued() || !canIssue()) co_return;
  const QString name = nameText_.trimmed();
  if (name.isEmpty()) co_return;
  // With 700 owed, "0" stops as below the minimum and "1,000" as above what is owed; with nothing
  // owed, "1,000" passes.
  switch (checkIouAmount(amountText_.toStdString(), changeAmount_)) {
    case IouAmountProblem::belowMinimum:
      errorText_ = text("iouMinimum") + iouMoney(services_.stores, 1);
      emit changed();
      co_return;
    case IouAmountProblem::aboveOwed:
      errorText_ = text("iouAboveOwed") + iouMoney(services_.stores, changeAmount_);
      emit changed();
      co_return;
    case IouAmountProblem::none:
      break;
  }
  // Has a value here, because the check above parsed the same text and found no problem.
  const std::int64_t amount = *parseIouAmount(amountText_.toStdString());

  const auto alive = life_.watch();
  design::haptics().perform(design::HapticKind::medium);
  loading_ = true;
  errorText_.clear();
  emit changed();
  ChangeIouRepository* book = services_.book;
  SecureStorageService* secure = services_.secure;
  // The typed values are copied before the first wait, so edits made meanwhile do not reach the
  // IOU. The store and employee ids follow once they are read.
  IssueRequest request;
  request.amount = amount;
  request.customerName = name.toStdString();
  request.saleId = nonEmpty(saleId_);
  request.customerId = nonEmpty(customerId_);
  std::optional<l10n::SnackText> failure;
  try {
    const auto storeId = co_await readSecure(secure, SecureStorageService::kCurrentStoreId);
    if (!alive) co_return;
    const auto employeeId = co_await readSecure(secure, SecureStorageService::kEmployeeId);
    if (!alive) co_return;
    // A missing store id ends the attempt, while a missing employee id is passed on as none and
    // the IOU is issued without an issuer.
    if (!storeId) throw std::runtime_error("Store ID not found");
    if (!book) throw std::logic_error("no change-IOU book");
    request.issuedByEmployeeId = employeeId;
    request.storeId = *storeId;
    const ChangeIouModel iou = co_await book->issueChangeIou(std::move(request));
    // If this object went away during the write, the IOU stays in the book and only the display is
    // skipped.
    if (alive) {
      design::haptics().perform(design::HapticKind::heavy);
      issuedCode_ = iou.code;
      issuedName_ = QString::fromStdString(iou.customerName);
    }
  } catch (const ChangeCodesExhausted&) {
    failure = l10n::SnackText::key("iouCodesExhausted");
  } catch (const std::exception& e) {
    logLine("ChangeIou", std::string("the IOU was not issued: ") + e.what());
    // The exception itself is kept, so its message can be worded in either language later.
    failure = l10n::SnackText::inEach([error = std::current_exception()](Language l) { return friendlyError(error, l); });
  }
  if (!alive) co_return;
  // Success and failure meet here, so the button is released either way and before the message
  // appears.
  loading_ = false;
  emit changed();
  if (failure) emit message(*failure, QStringLiteral("error"));
}

// Errors from finding the home route or from navigating are logged and go no further, so the
// screen simply stays open.
void IssueChangeIouState::done() {
  try {
    const std::string home = services_.homeRoute ? services_.homeRoute() : std::string("/dashboard");
    navigator().go(home);
  } catch (const std::exception& e) {
    logLine("ChangeIou", e.what());
  }
}

}  // namespace qiro::change_iou

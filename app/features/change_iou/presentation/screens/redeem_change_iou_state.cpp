#include "features/change_iou/presentation/screens/redeem_change_iou_state.h"

#include <QDateTime>

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/design/haptics.h"
#include "core/error/error_presentation.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "core/storage/secure/secure_storage_service.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/change_iou/data/change_iou_repository.h"
#include "features/change_iou/presentation/screens/change_iou_texts.h"

namespace qiro::change_iou {

RedeemChangeIouState::RedeemChangeIouState(QObject* parent)
    : RedeemChangeIouState(ChangeIouServices::fromRegistry(), parent) {}

RedeemChangeIouState::RedeemChangeIouState(ChangeIouServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (!services_.language) services_.language = [] { return Language::english; };
  if (services_.stores) connect(services_.stores, &StoreBloc::stateChanged, this, &RedeemChangeIouState::changed);
}

RedeemChangeIouState::~RedeemChangeIouState() = default;

Language RedeemChangeIouState::language() const { return language_.value_or(services_.language()); }

QString RedeemChangeIouState::text(const char* key) const {
  return l10n::featureText(kChangeIouTexts, key, language());
}

void RedeemChangeIouState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  if (language_ == next) return;
  language_ = next;
  emit changed();
}

void RedeemChangeIouState::setCode(const QString& code) {
  code_ = code;
  prefilled_ = code.size() == kBoxes;
  if (prefilled_) {
    for (int i = 0; i < kBoxes; ++i) boxes_[std::size_t(i)] = code.mid(i, 1);
  }
  emit changed();
}

QStringList RedeemChangeIouState::boxes() const { return QStringList(boxes_.begin(), boxes_.end()); }

QString RedeemChangeIouState::currentCode() const {
  QString joined;
  for (const auto& box : boxes_) joined += box;
  return joined;
}

QString RedeemChangeIouState::customerName() const {
  return found_ ? QString::fromStdString(found_->customerName) : QString();
}

QString RedeemChangeIouState::amountText() const { return found_ ? iouMoney(services_.stores, found_->amount) : QString(); }

QString RedeemChangeIouState::issuedText() const {
  if (!found_) return {};
  return text("iouIssuedPrefix") + iouIssuedTime(found_->issuedAt.toQDateTime().toMSecsSinceEpoch(), language());
}

bool RedeemChangeIouState::canSettle() const { return iouRightGranted(services_.stores, "can_settle_iou"); }

void RedeemChangeIouState::start() {
  if (!prefilled_) return;
  prefilled_ = false;
  lookup();
}

int RedeemChangeIouState::enter(int index, const QString& typed) {
  if (index < 0 || index >= kBoxes) return -1;
  design::haptics().perform(design::HapticKind::light);
  boxes_[std::size_t(index)] = typed.isEmpty() ? QString() : typed.right(1);
  errorText_.clear();
  emit changed();
  int focus = -1;
  if (!typed.isEmpty() && index < kBoxes - 1) focus = index + 1;
  if (typed.isEmpty() && index > 0) focus = index - 1;
  if (currentCode().size() == kBoxes) lookup();
  return focus;
}

void RedeemChangeIouState::lookup() { detach(lookupTask()); }

Task<> RedeemChangeIouState::lookupTask() {
  const std::string code = currentCode().toStdString();
  if (currentCode().size() != kBoxes) co_return;
  const auto alive = life_.watch();
  const std::uint64_t generation = ++lookupGeneration_;
  design::haptics().perform(design::HapticKind::medium);
  loading_ = true;
  errorText_.clear();
  found_.reset();
  emit changed();
  std::optional<ChangeIouModel> iou;
  std::optional<QString> failure;
  ChangeIouRepository* book = services_.book;
  try {
    const auto storeId = co_await readSecure(services_.secure, SecureStorageService::kCurrentStoreId);
    if (!alive) co_return;
    if (!storeId) throw std::runtime_error("Store ID not found");
    if (!book) throw std::logic_error("no change-IOU book");
    iou = co_await book->lookupByCode(code, *storeId);
  } catch (const std::exception& e) {
    logLine("ChangeIou", std::string("the code was not looked up: ") + e.what());
    failure = QString::fromStdString(friendlyError(std::current_exception(), alive ? language() : Language::english));
  }
  // A later lookup has started: its answer is the one to show.
  if (!alive || generation != lookupGeneration_) co_return;
  loading_ = false;
  if (failure) {
    errorText_ = *failure;
  } else if (!iou) {
    design::haptics().perform(design::HapticKind::heavy);
    errorText_ = text("iouNotFound");
    shake_ = true;
  } else {
    design::haptics().perform(design::HapticKind::medium);
    found_ = std::move(iou);
  }
  emit changed();
}

void RedeemChangeIouState::settle() { detach(settleTask()); }

Task<> RedeemChangeIouState::settleTask() {
  if (!found_ || settled_ || loading_ || !canSettle()) co_return;
  const auto alive = life_.watch();
  const std::uint64_t generation = lookupGeneration_;
  const std::string id = found_->id;
  design::haptics().perform(design::HapticKind::medium);
  loading_ = true;
  emit changed();
  bool settled = false;
  std::optional<QString> failure;
  ChangeIouRepository* book = services_.book;
  try {
    if (!book) throw std::logic_error("no change-IOU book");
    const auto employeeId = co_await readSecure(services_.secure, SecureStorageService::kEmployeeId);
    if (!alive) co_return;
    settled = co_await book->settleChangeIou(id, employeeId);
  } catch (const std::exception& e) {
    logLine("ChangeIou", std::string("the IOU was not settled: ") + e.what());
    failure = QString::fromStdString(friendlyError(std::current_exception(), alive ? language() : Language::english));
  }
  if (!alive) co_return;
  loading_ = false;
  if (failure) {
    errorText_ = *failure;
  } else if (!settled) {
    // Settled meanwhile (another device, the pending list): nothing to pay.
    design::haptics().perform(design::HapticKind::heavy);
    if (generation == lookupGeneration_) found_.reset();
    errorText_ = text("iouNotFound");
    shake_ = true;
  } else {
    design::haptics().perform(design::HapticKind::heavy);
    settled_ = true;
    closeTimer_ = clock().singleShot(kCloseAfter, [this, alive] {
      if (!alive) return;
      try {
        navigator().pop();
      } catch (const std::exception& e) {
        logLine("ChangeIou", e.what());
      }
    });
  }
  emit changed();
}

void RedeemChangeIouState::shakeDone() {
  if (!shake_) return;
  shake_ = false;
  emit changed();
}

}  // namespace qiro::change_iou

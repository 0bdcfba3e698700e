/*
 * Turns four boxes into a code, looks that code up in the store's book and settles the IOU found.
 * Edits go through `enter`, which starts `lookupTask` once the boxes are full; its answer lands in
 * `found_`, in `choices_` or in `errorText_`, and `settleTask` works on `found_` alone. Both tasks
 * are coroutines during which the user can go on typing, so they copy what they need before
 * waiting, then check the life token and compare `lookupGeneration_` to see whether a newer lookup
 * has begun.
 */
#include "features/change_iou/presentation/screens/redeem_change_iou_state.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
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
  // Rights and money texts are computed from the store's state on each read, so a store change
  // only has to be passed on as `changed`.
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

// "4821" puts 4, 8, 2 and 1 in the boxes and arms `start`; a code of another length leaves the
// boxes untouched and `start` without effect.
void RedeemChangeIouState::setCode(const QString& code) {
  code_ = code;
  prefilled_ = code.size() == kBoxes;
  if (prefilled_) {
    for (int i = 0; i < kBoxes; ++i) boxes_[std::size_t(i)] = code.mid(i, 1);
  }
  emit changed();
}

void RedeemChangeIouState::setIouId(const QString& id) {
  iouId_ = id.toStdString();
  emit changed();
}

QStringList RedeemChangeIouState::boxes() const { return QStringList(boxes_.begin(), boxes_.end()); }

// Each box holds at most one character, so a length of 4 means that none is empty: 4, empty, 2, 1
// reads "421", of length 3.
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

// `found_` survives edits of the boxes, hence the comparison: after finding 4821, deleting the
// last digit leaves "482" and turns the button off although the IOU is still shown.
bool RedeemChangeIouState::settleEnabled() const {
  return found_ && !settled_ && !loading_ && canSettle() && currentCode().toStdString() == found_->code;
}

// The missing right is told before the changed code, as retyping the code would not help a member
// who may not settle. A running load gives no text.
QString RedeemChangeIouState::settleBlockedText() const {
  if (!found_ || settled_) return {};
  if (!canSettle()) return text("iouSettleDenied");
  if (currentCode().toStdString() != found_->code) return text("iouCodeChanged");
  return {};
}

QVariantList RedeemChangeIouState::choices() const {
  QVariantList out;
  for (const auto& iou : choices_) {
    out.push_back(QVariantMap{
        {"iouId", QString::fromStdString(iou.id)},
        {"customerName", QString::fromStdString(iou.customerName)},
        {"amountText", iouMoney(services_.stores, iou.amount)},
        {"issuedText",
         text("iouIssuedPrefix") + iouIssuedTime(iou.issuedAt.toQDateTime().toMSecsSinceEpoch(), language())}});
  }
  return out;
}

// An id that is not among the choices changes nothing.
void RedeemChangeIouState::choose(const QString& iouId) {
  const std::string id = iouId.toStdString();
  for (const auto& iou : choices_) {
    if (iou.id != id) continue;
    design::haptics().perform(design::HapticKind::medium);
    // Copied before the clear, because `iou` refers to an element of `choices_`; the loop must
    // also end here, its iterators being invalid afterwards.
    found_ = iou;
    choices_.clear();
    errorText_.clear();
    emit changed();
    return;
  }
}

void RedeemChangeIouState::start() {
  if (!prefilled_) return;
  // Cleared first, so a second call does not repeat the lookup.
  prefilled_ = false;
  lookup();
}

// With 8 in box 1, "82" puts 2 in box 2 and returns 3, while "28" replaces the 8 by 2 and returns
// 2. In the last box, holding 1, "17" replaces the 1 by 7 and returns -1. Pasting "48 21" into an
// empty box 0 fills all four and returns 3.
int RedeemChangeIouState::enter(int index, const QString& typed) {
  if (index < 0 || index >= kBoxes) return -1;
  design::haptics().perform(design::HapticKind::light);
  errorText_.clear();
  const QString before = boxes_[std::size_t(index)];
  int focus = -1;
  if (typed.isEmpty()) {
    boxes_[std::size_t(index)] = typed;
    if (index > 0) focus = index - 1;
  } else {
    // The boxes read as one field: what was typed or pasted after the box's
    // character goes on in the next boxes; a character typed in front of it
    // takes its place; otherwise the text fills the boxes from this one on.
    int at = index;
    QString chars = typed;
    // `before` must not be empty, since every text starts with the empty string. The last box is
    // excluded because it has no next box to go on in.
    if (!before.isEmpty() && typed.size() > before.size() && typed.startsWith(before) && index < kBoxes - 1) {
      at = index + 1;
      chars = typed.mid(before.size());
    } else if (before.size() == 1 && typed.size() == 2 && (typed.endsWith(before) || typed.startsWith(before))) {
      chars = typed.startsWith(before) ? typed.right(1) : typed.left(1);
    }
    // A paste: its blanks are left out.
    if (chars.size() > 1) chars.remove(QRegularExpression(QStringLiteral("\\s")));
    // A paste of blanks alone ends up empty here, and the box keeps its character.
    if (!chars.isEmpty()) {
      for (const QChar c : chars) {
        // Characters beyond the last box are dropped.
        if (at >= kBoxes) break;
        boxes_[std::size_t(at++)] = QString(c);
      }
      // The focus goes to the box after the last one written, held at the last box; when that is
      // the box already in use, -1 stands.
      if (std::min(at, kBoxes - 1) != index) focus = std::min(at, kBoxes - 1);
    }
  }
  emit changed();
  // Replacing one character of a full code also gets here, so a corrected code is looked up
  // without pressing the button.
  if (currentCode().size() == kBoxes) lookup();
  return focus;
}

int RedeemChangeIouState::eraseBefore(int index) {
  if (index <= 0 || index >= kBoxes) return -1;
  // The result of `enter` is ignored because it would go one box too far: from box 2 it empties
  // box 1 and returns 0, whereas the focus belongs in box 1.
  enter(index - 1, QString());
  return index - 1;
}

void RedeemChangeIouState::lookup() { detach(lookupTask()); }

Task<> RedeemChangeIouState::lookupTask() {
  const std::string code = currentCode().toStdString();
  if (currentCode().size() != kBoxes) co_return;
  const auto alive = life_.watch();
  // Typing a new code while lookup 1 waits starts lookup 2. When lookup 1 resumes, its 1 no longer
  // equals the counter's 2, and it ends without touching `loading_`, which lookup 2 will clear.
  const std::uint64_t generation = ++lookupGeneration_;
  design::haptics().perform(design::HapticKind::medium);
  loading_ = true;
  errorText_.clear();
  // The former result goes before the wait, so it cannot be settled while another code is being
  // looked up.
  found_.reset();
  choices_.clear();
  emit changed();
  // Opened for one IOU: its code finds that IOU and no other.
  const std::string onlyId = currentCode() == code_ ? iouId_ : std::string();
  std::vector<ChangeIouModel> matches;
  std::optional<QString> failure;
  ChangeIouRepository* book = services_.book;
  try {
    const auto storeId = co_await readSecure(services_.secure, SecureStorageService::kCurrentStoreId);
    if (!alive) co_return;
    // A missing store id is thrown so that it takes the same path to `errorText_` as a failed
    // query.
    if (!storeId) throw std::runtime_error("Store ID not found");
    if (!book) throw std::logic_error("no change-IOU book");
    matches = co_await book->lookupByCode(code, *storeId);
  } catch (const std::exception& e) {
    logLine("ChangeIou", std::string("the code was not looked up: ") + e.what());
    // `language()` reads members, so it is called only while the object lives; otherwise the
    // English text is made and then discarded by the check below.
    failure = QString::fromStdString(friendlyError(std::current_exception(), alive ? language() : Language::english));
  }
  // A later lookup has started: its answer is the one to show.
  if (!alive || generation != lookupGeneration_) co_return;
  loading_ = false;
  // `onlyId` was fixed before the wait and is empty once the boxes differ from the route's code.
  // If the filter removes every match, the result counts as not found.
  if (!onlyId.empty()) std::erase_if(matches, [&](const ChangeIouModel& iou) { return iou.id != onlyId; });
  if (failure) {
    errorText_ = *failure;
  } else if (matches.empty()) {
    design::haptics().perform(design::HapticKind::heavy);
    errorText_ = text("iouNotFound");
    shake_ = true;
  } else if (matches.size() > 1) {
    // Never one of them at random: the user says whose change it is.
    design::haptics().perform(design::HapticKind::medium);
    choices_ = std::move(matches);
  } else {
    design::haptics().perform(design::HapticKind::medium);
    found_ = std::move(matches.front());
  }
  emit changed();
}

void RedeemChangeIouState::settle() { detach(settleTask()); }

Task<> RedeemChangeIouState::settleTask() {
  // Also guarantees that `found_` holds a value for the access below.
  if (!settleEnabled()) co_return;
  const auto alive = life_.watch();
  const std::uint64_t generation = lookupGeneration_;
  // Copied because a lookup started during the wait resets `found_`.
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
    // `found_` is kept, so the same IOU can be tried again once `loading_` is off.
    errorText_ = *failure;
  } else if (!settled) {
    // Settled meanwhile (another device, the pending list): nothing to pay.
    design::haptics().perform(design::HapticKind::heavy);
    // A newer lookup may have put another IOU in `found_`; only the one this settlement began with
    // is cleared.
    if (generation == lookupGeneration_) found_.reset();
    errorText_ = text("iouNotFound");
    shake_ = true;
  } else {
    design::haptics().perform(design::HapticKind::heavy);
    // Nothing sets this back, so `settleEnabled` stays false for the rest of this object's life
    // and a second tap does nothing.
    settled_ = true;
    closeTimer_ = clock().singleShot(kCloseAfter, [this, alive] {
      // When the user has already left, popping would close whichever screen is on top by then.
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

// Lowering the flag lets the next failed lookup raise it anew, which the view can see as a change.
void RedeemChangeIouState::shakeDone() {
  if (!shake_) return;
  shake_ = false;
  emit changed();
}

}  // namespace qiro::change_iou

/*
 * Runs the code step as two coroutines that share a few flags. open takes the verification id held
 * by AuthBloc or starts sendCode to get one; enter fills the boxes and calls submit, and
 * verifyAndExchange turns the code into a proof for AuthBloc, whose answer ends the step in
 * onAuthState. sending_ and sendFailed_ gate the boxes, verifying_ blocks a second submission, and
 * exchanging_ marks AuthBloc's answers as meant for this screen.
 */
#include "features/auth/presentation/signup/otp_state.h"

#include <exception>

#include "core/bloc/locale_cubit.h"
#include "core/design/haptics.h"
#include "core/di/service_locator.h"
#include "features/auth/data/phone_verifier.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth {

OtpState::OtpState(QObject* parent) : QObject(parent) { attach(locate<AuthBloc>()); }

OtpState::OtpState(AuthBloc& bloc, QObject* parent) : QObject(parent) { attach(&bloc); }

// The timer callback captures this, so it is cancelled; coroutines still waiting see the cleared
// flag and return without touching members.
OtpState::~OtpState() {
  timer_.cancel();
  *alive_ = false;
}

void OtpState::attach(AuthBloc* bloc) {
  bloc_ = bloc;
  if (bloc_) connect(bloc_, &AuthBloc::stateChanged, this, &OtpState::onAuthState);
  // sentTo and resendIn are built in the current language when read, so a language change has to
  // make bindings read them again.
  if (auto* locale = locate<LocaleCubit>()) connect(locale, &LocaleCubit::localeChanged, this, &OtpState::changed);
}

QString OtpState::sentTo() const {
  return signup::text("signUpOtpSentTo", signup::currentLanguage()).arg(phoneNumber_);
}

QString OtpState::resendIn() const {
  return signup::text("signUpResendIn", signup::currentLanguage()).arg(countdown());
}

QStringList OtpState::boxes() const {
  QStringList out;
  for (int i = 0; i < signup::OtpBoxes::kCount; ++i) out << boxes_.box(i);
  return out;
}

void OtpState::componentComplete() {
  QMetaObject::invokeMethod(this, [this] { open(); }, Qt::QueuedConnection);
}

void OtpState::open() {
  if (bloc_ && bloc_->verificationId()) {
    verificationId_ = bloc_->verificationId();
    resendToken_ = bloc_->resendToken();
  } else {
    detach(sendCode());
  }
  startResendTimer();
}

void OtpState::startResendTimer() {
  countdown_ = kCountdownSeconds;
  emit changed();
  timer_ = clock().periodic(kTick, [this] { tick(); });
}

void OtpState::tick() {
  // The countdown reaches 0 on the 120th tick, which still emits changed; the next tick only
  // cancels the timer.
  if (countdown_ < 1) {
    timer_.cancel();
    return;
  }
  --countdown_;
  emit changed();
}

Task<> OtpState::sendCode() {
  // This copy lives in the coroutine frame, so the flag can still be read after the object is
  // destroyed.
  const std::shared_ptr<bool> alive = alive_;
  sending_ = true;
  sendFailed_ = false;
  emit changed();
  PhoneVerifier* verifier = bloc_ ? bloc_->phoneVerifier() : nullptr;
  // Stays false for a missing verifier, a refused send and an exception, so all three end in the
  // same failure display.
  bool sent = false;
  if (verifier) {
    const VerificationPurpose purpose = isResetFlow_ ? VerificationPurpose::reset : VerificationPurpose::signup;
    try {
      auto result = co_await verifier->sendCode(phoneNumber_.toStdString(), purpose, resendToken_);
      if (!*alive) co_return;
      if (result) {
        verificationId_ = result->verificationId;
        resendToken_ = result->resendToken;
        // AuthBloc keeps a copy so that a later opening of this step can skip the send.
        if (bloc_) bloc_->setOtpState(result->verificationId, result->resendToken);
        sent = true;
      }
    } catch (const std::exception&) {
      if (!*alive) co_return;
    }
  }
  sending_ = false;
  sendFailed_ = !sent;
  emit changed();
  if (!sent) emit snack(l10n::SnackText::key("signUpCouldNotSendCode"), true);
}

void OtpState::enter(int index, const QString& text) {
  if (!boxesEnabled()) return;
  const signup::OtpBoxes::Outcome outcome = boxes_.enter(index, text);
  emit boxesChanged();
  if (outcome.tick) design::haptics().perform(design::HapticKind::light);
  if (outcome.focus >= 0) emit focusRequested(outcome.focus);
  if (outcome.unfocus) emit focusReleased();
  if (outcome.complete) submit();
}

void OtpState::submit() {
  if (!boxes_.isComplete() || verifying_) return;
  if (!verificationId_) {
    emit snack(l10n::SnackText::key("signUpStillSending"), false);
    return;
  }
  detach(verifyAndExchange(*verificationId_, boxes_.code().toStdString()));
}

// Both strings are taken by value: the coroutine owns them across the wait, and edits to the boxes
// meanwhile do not alter the code being verified.
Task<> OtpState::verifyAndExchange(std::string verificationId, std::string code) {
  if (verifying_) co_return;
  const std::shared_ptr<bool> alive = alive_;
  verifying_ = true;
  emit changed();
  PhoneVerifier* verifier = bloc_ ? bloc_->phoneVerifier() : nullptr;
  std::optional<Result<PhoneProof>> proof;
  bool otherFailure = false;
  try {
    if (verifier) proof.emplace(co_await verifier->verify(std::move(verificationId), std::move(code)));
  } catch (const std::exception&) {
    otherFailure = true;
  }
  if (!*alive) co_return;
  if (proof && *proof) {
    // Set before add, since an answer arriving during that call would otherwise be ignored.
    // verifying_ stays true until onAuthState clears it.
    exchanging_ = true;
    bloc_->add(AuthVerifyPhoneEvent{phoneNumber_.toStdString(), (*proof)->members});
    co_return;
  }
  verifying_ = false;
  emit changed();
  // The service's own refusals read as the send failure does; anything else
  // as a failed verification.
  emit snack(l10n::SnackText::key(otherFailure || !verifier ? "signUpVerificationFailed" : "signUpCouldNotSendCode"), true);
}

void OtpState::onAuthState() {
  if (!exchanging_ || !bloc_) return;
  if (const auto* verified = bloc_->stateAs<AuthPhoneVerified>()) {
    // Copied first, because verified points into the bloc's state, which later calls may replace.
    const QString token = QString::fromStdString(verified->setupToken);
    exchanging_ = false;
    verifying_ = false;
    bloc_->clearOtpState();
    emit changed();
    signup::pushPage(isResetFlow_ ? QStringLiteral("/reset-pin/set") : QStringLiteral("/signup/pin"), token);
  } else if (bloc_->stateAs<AuthAuthenticated>()) {
    exchanging_ = false;
    verifying_ = false;
    bloc_->clearOtpState();
    emit changed();
    signup::goTo(QStringLiteral("/dashboard"));
  } else if (const auto* failed = bloc_->stateAs<AuthError>()) {
    // The held verification id is not cleared here, so the same code can be submitted again.
    exchanging_ = false;
    verifying_ = false;
    emit changed();
    emit snack(l10n::SnackText::failure(failed->message), true);
  }
}

void OtpState::resend() {
  design::haptics().perform(design::HapticKind::light);
  boxes_.clear();
  emit boxesChanged();
  sendFailed_ = false;
  startResendTimer();
  detach(sendCode());
}

void OtpState::back() { signup::popPage(); }

}  // namespace qiro::auth

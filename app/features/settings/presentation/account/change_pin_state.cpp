/*
 * Drives the PIN change as a small state machine: the view feeds setPin, primaryAction starts a
 * detached coroutine, and that coroutine checks the current step, then moves on or sends the
 * change. The steps share pins_, step_, busy_ and error_, and changes to them are announced by
 * signals. A request suspends the coroutine, and this object may be destroyed before the answer
 * comes. The alive_ flag is therefore copied before each wait that is followed by member access,
 * and tested right after it.
 */
#include "features/settings/presentation/account/change_pin_state.h"

#include <optional>
#include <utility>

#include "core/network/http_client.h"
#include "features/settings/presentation/account/account_common.h"
#include "features/settings/presentation/account/account_rules.h"

namespace qiro::settings {

ChangePinState::ChangePinState(QObject* parent) : ChangePinState(SettingsServices::inForce(), parent) {}

ChangePinState::ChangePinState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Waiting coroutines hold their own copy of the shared pointer, so they can still read false after
// this object is gone.
ChangePinState::~ChangePinState() { *alive_ = false; }

void ChangePinState::setIsSalesperson(bool value) {
  if (value == isSalesperson_) return;
  isSalesperson_ = value;
  emit isSalespersonChanged();
}

QString ChangePinState::pinText(int step) const {
  if (step < 0 || step > 2) return {};
  return QString::fromStdString(pins_[static_cast<std::size_t>(step)]);
}

bool ChangePinState::canContinue() const { return pins_[static_cast<std::size_t>(step_)].size() == 4; }

void ChangePinState::setPin(int step, const QString& text) {
  if (step < 0 || step > 2) return;
  std::string cleaned = sanitizePin(text.toStdString());
  auto& pin = pins_[static_cast<std::size_t>(step)];
  // Always announced: the view puts the cleaned text back into its field.
  pin = std::move(cleaned);
  emit pinsChanged();
  setError({});
}

void ChangePinState::setError(std::string_view key) {
  QString text = key.empty() ? QString() : accountText(services_, key);
  if (text == error_) return;
  error_ = std::move(text);
  emit errorChanged();
}

void ChangePinState::setBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  emit busyChanged();
}

void ChangePinState::goTo(int step, int direction) {
  step_ = step;
  direction_ = direction;
  emit stepChanged();
  emit pinsChanged();  // canContinue follows the step
}

void ChangePinState::clearPin(int step) {
  pins_[static_cast<std::size_t>(step)].clear();
  emit pinsChanged();
}

void ChangePinState::primaryAction() {
  // While a request runs, another press of the button is ignored, so it cannot start a second
  // check or change.
  if (busy_ || !canContinue()) return;
  detach(runPrimaryAction());
}

void ChangePinState::handleBack() {
  if (step_ == 0) {
    accountPop();
    return;
  }
  goTo(step_ - 1, -1);
  setError({});
  emit focusRequested();
}

Task<> ChangePinState::runPrimaryAction() {
  setError({});
  const auto alive = alive_;
  switch (step_) {
    case 0: {
      if (pins_[0].size() != 4) {
        setError("accountCurrentPinNeeded");
        co_return;
      }
      setBusy(true);
      const PinVerdict verdict = co_await verifyCurrentPin();
      if (!*alive) co_return;
      setBusy(false);
      if (verdict == PinVerdict::wrong) {
        setError("accountCurrentPinWrong");
        clearPin(0);
      } else {
        goTo(1, 1);
      }
      emit focusRequested();
      co_return;
    }
    case 1:
      if (pins_[1].size() != 4) {
        setError("accountNewPinNeeded");
        co_return;
      }
      // Compared on the device: with 1234 as the current PIN, a new 1234 stops here and no request
      // is sent.
      if (pins_[1] == pins_[0]) {
        setError("accountNewPinSame");
        co_return;
      }
      goTo(2, 1);
      emit focusRequested();
      co_return;
    // Step 2. primaryAction lets only a 4-digit confirmation through, so equality is all that is
    // left to check.
    default:
      if (pins_[2] != pins_[1]) {
        setError("accountPinMismatch");
        co_return;
      }
      co_await submit();
  }
}

Task<PinVerdict> ChangePinState::verifyCurrentPin() {
  if (!services_.http) co_return PinVerdict::unknown;
  Json body = Json::object();
  body["pin"] = pins_[0];
  // pins_[0] is copied into the body before the wait and no member is read after it, so this
  // coroutine needs no alive_ test of its own; its caller makes one.
  const HttpResult result = co_await services_.http->post("/auth/verify-pin", std::move(body));
  co_return pinVerdictOf(result);
}

Task<> ChangePinState::submit() {
  setBusy(true);
  const auto alive = alive_;
  const char* path = isSalesperson_ ? "/auth/salesperson/change-pin" : "/auth/change-pin";
  // Stays empty without an HTTP client. That case is kept apart from an answer holding a failure,
  // because result->error() may be read only when there is a result.
  std::optional<HttpResult> result;
  if (services_.http) {
    Json body = Json::object();
    body["currentPin"] = pins_[0];
    body["newPin"] = pins_[1];
    result = co_await services_.http->post(path, std::move(body));
  }
  if (!*alive) co_return;
  if (result && result->has_value()) {
    setBusy(false);
    emit message(l10n::SnackText::key("accountPinUpdated"));
    accountPop(QVariant(true));
    co_return;
  }
  if (!result) {
    setError("accountPinFailed");
  } else {
    const HttpFailure& failure = result->error();
    setError(changePinFailureKey(failure));
    // Neither goTo nor clearPin touches error_, so the text set above is still shown on step 0
    // until the next setPin or button press.
    if (wasWrongCurrentPin(failure)) {
      goTo(0, -1);
      clearPin(0);
      emit focusRequested();
    }
  }
  setBusy(false);
}

}  // namespace qiro::settings

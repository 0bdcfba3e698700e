/*
 * Translates payment methods to wire ids and labels and back through one shared table, falling
 * back to cash for an unrecognised id.
 */
#include "core/models/payment_method.h"

namespace qiro {
namespace {

const PaymentMethodInfo& infoOf(PaymentMethod method) {
  for (const PaymentMethodInfo& info : paymentMethods) {
    if (info.method == method) return info;
  }
  // Reached only for an enum value that has no table row; the first row is cash.
  return paymentMethods[0];
}

}  // namespace

std::string_view paymentMethodId(PaymentMethod method) { return infoOf(method).id; }

std::string_view paymentMethodLabel(PaymentMethod method, Language language) {
  const PaymentMethodInfo& info = infoOf(method);
  return inLanguage(language, info.englishLabel, info.frenchLabel);
}

PaymentMethod paymentMethodFromId(std::optional<std::string_view> id) {
  if (id) {
    for (const PaymentMethodInfo& info : paymentMethods) {
      if (info.id == *id) return info.method;
    }
  }
  return PaymentMethod::cash;
}

PaymentMethod recordedPaymentMethodFromId(std::optional<std::string_view> id) {
  // These two ids are tested first because the table lacks them, and paymentMethodFromId would
  // read them as cash.
  if (id == "mtn_momo") return PaymentMethod::momoMtn;
  if (id == "orange_money") return PaymentMethod::momoOrange;
  return paymentMethodFromId(id);
}

}  // namespace qiro

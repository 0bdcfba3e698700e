#pragma once
// The ways a customer can pay at the point of sale. Sale rows and uploads
// carry the method's wire id.
#include <array>
#include <optional>
#include <string_view>

#include "core/utils/language.h"

namespace qiro {

enum class PaymentMethod { cash, momoMtn, momoOrange, bank, other };

struct PaymentMethodInfo {
  PaymentMethod method;
  std::string_view id;
  std::string_view englishLabel;
  std::string_view frenchLabel;
};

inline constexpr std::array<PaymentMethodInfo, 5> paymentMethods = {{
    {PaymentMethod::cash, "cash", "Cash", "Espèces"},
    {PaymentMethod::momoMtn, "momo_mtn", "MTN Mobile Money", "MTN Mobile Money"},
    {PaymentMethod::momoOrange, "momo_orange", "Orange Money", "Orange Money"},
    {PaymentMethod::bank, "bank", "Bank transfer", "Virement bancaire"},
    {PaymentMethod::other, "other", "Other", "Autre"},
}};

std::string_view paymentMethodId(PaymentMethod method);
std::string_view paymentMethodLabel(PaymentMethod method, Language language);
// The method whose id equals the text exactly; cash for none, an empty or an
// unknown id ("CASH", " cash", "mtn_momo" all read as cash).
PaymentMethod paymentMethodFromId(std::optional<std::string_view> id);
// The method of a recorded sale: as above, and the ids of the sales that
// settled invoices book ("mtn_momo", "orange_money") read as the same
// mobile moneys.
PaymentMethod recordedPaymentMethodFromId(std::optional<std::string_view> id);

}  // namespace qiro

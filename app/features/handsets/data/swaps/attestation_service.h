#pragma once
// The exchange attestation as a one-page A4 PDF (595.28 x 841.89 points,
// 2 cm margins), written through the document layout layer.
//
// Language: a code starting with "fr" gives the French texts, French month
// names and French digit grouping (U+202F NARROW NO-BREAK SPACE: "FCFA
// 12 500"); any other code gives the English ones ("FCFA 12,500"). Amounts are
// the currency symbol, a space and the grouped digits. The date reads "dd MMMM
// yyyy, HH:mm" in the attestation's local time.
//
// Fonts: the bundled Noto Sans (regular and bold), IMEIs in Liberation Mono;
// without them the writer's default fonts are used and nothing is reported.
// A writer failure ends the task with std::runtime_error.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/utils/task_fwd.h"
#include "features/handsets/domain/swaps/attestation.h"

namespace qiro {

// The printed texts of one language.
struct AttestationStrings {
  std::string_view title;
  std::string_view referenceLabel;
  std::string_view shopLabel;
  std::string_view customerLabel;
  std::string_view incomingBlock;
  std::string_view outgoingBlock;
  std::string_view evenBalance;
  std::string_view customerPays;
  std::string_view shopPaysBack;
  std::string_view paymentMethodLabel;
  std::string_view imeiCheckLabel;
  std::string_view uncheckedImei;
  std::string_view declaration;
  std::string_view shopSignature;
  std::string_view customerSignature;

  static const AttestationStrings& forLocale(std::string_view languageCode);
};

class AttestationService {
 public:
  Task<QByteArray> generate(Attestation attestation, std::string languageCode) const;

  // "FCFA 12 500" (French, U+202F between the groups) or "FCFA 12,500".
  static std::string amount(std::string_view currency, std::int64_t value, std::string_view languageCode);
  // "attestation_" + the swap id with every character other than A-Z, a-z,
  // 0-9, "-" and "_" made "_", + ".pdf".
  static QString fileName(std::string_view swapId);
  // "Attestation of Sale / Exchange" or its French title.
  static QString title(bool french);
};

}  // namespace qiro

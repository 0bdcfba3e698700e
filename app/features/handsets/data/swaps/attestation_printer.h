#pragma once
// AttestationPrinter: the one application-wide owner that turns a swap's
// attestation into its PDF and opens it in the document preview. It belongs
// to the application, not to a screen, so a screen may hand it the work and
// close at once: the preview still opens. A failure is logged under
// "[Swap]" and shown as "Could not produce the attestation" (French:
// "Impossible de produire l'attestation") through the notice given at
// construction, by default a red snack bar of the application window. The
// notice is the table text, not finished text: it reads in the language the
// window shows (and follows a switch), whatever the document's language.
//
// The swap screen after a commit and the transactions ledger's reprint both
// print through it, found with serviceInForce<AttestationPrinter>().
#include <QString>

#include <functional>
#include <string>

#include "core/l10n/snack_text.h"
#include "core/utils/life_token.h"
#include "core/utils/task_fwd.h"
#include "features/handsets/data/swaps/attestation_service.h"
#include "features/handsets/domain/swaps/attestation.h"

namespace qiro {

class AttestationPrinter {
 public:
  using Notice = std::function<void(const l10n::SnackText& message)>;
  // Hands the bytes to the preview; completes when the preview is closed.
  using Present = std::function<Task<>(QByteArray bytes, QString fileName, QString title)>;

  // Empty hooks take the defaults: the shell's snack bar and shareOrPrintPdf.
  explicit AttestationPrinter(Notice failureNotice = {}, Present present = {});

  // Produces the document in `languageCode` (French texts for "fr...") and
  // presents it as "attestation_" + the swap id (made safe) + ".pdf". False
  // when the document could not be produced (the notice has been given).
  Task<bool> print(Attestation attestation, std::string languageCode, std::string swapId);
  // The same without waiting.
  void printLater(Attestation attestation, std::string languageCode, std::string swapId);

  // The failure's text ("swapAttestationFailed").
  static l10n::SnackText failureText();

 private:
  AttestationService service_;
  Notice notice_;
  Present present_;
  LifeToken life_;
};

namespace attestation_printer_detail {
// The default notice: a red bar on the application window's snack bar host.
void showInShell(const l10n::SnackText& message);
}  // namespace attestation_printer_detail

}  // namespace qiro

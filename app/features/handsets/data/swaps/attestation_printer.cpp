/*
 * Carries an attestation from data to preview in one coroutine: the service makes the PDF bytes,
 * then the present hook shows them. A failure while making them is logged and goes to the notice
 * hook, which by default looks through the application's windows for a snack bar host. The life
 * token guards the members across the wait in between.
 */
#include "features/handsets/data/swaps/attestation_printer.h"

#include <QColor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <exception>
#include <utility>

#include "core/services/pdf_print.h"
#include "core/utils/log.h"
#include "core/utils/task.h"

namespace qiro {

namespace attestation_printer_detail {

// The application window's snack bar host (the root view's), found by its
// type name so that this service does not depend on the design module.
QObject* snackHostIn(QObject* item) {
  if (!item) return nullptr;
  // The class is matched by its full name as text, so renaming or moving it breaks this search
  // without a compile error.
  if (item->inherits("qiro::design::SnackBarHost")) return item;
  if (auto* quick = qobject_cast<QQuickItem*>(item)) {
    for (QQuickItem* child : quick->childItems()) {
      if (QObject* found = snackHostIn(child)) return found;
    }
  }
  return nullptr;
}

void showInShell(const l10n::SnackText& message) {
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    auto* quick = qobject_cast<QQuickWindow*>(window);
    if (!quick) continue;
    if (QObject* host = snackHostIn(quick->contentItem())) {
      // The call is resolved by name at run time: "enqueue" and both argument types must match
      // what the host declares.
      QMetaObject::invokeMethod(host, "enqueue", Q_ARG(qiro::l10n::SnackText, message),
                                Q_ARG(QColor, QColor(0xEF, 0x44, 0x44)));
      return;
    }
  }
  // Reached when no Quick window holds a host, so the failure still leaves a trace.
  logLine("Swap", "no window to show: " + message.in(Language::english).toStdString());
}

}  // namespace attestation_printer_detail

AttestationPrinter::AttestationPrinter(Notice failureNotice, Present present)
    : notice_(failureNotice ? std::move(failureNotice) : Notice(&attestation_printer_detail::showInShell)),
      present_(present ? std::move(present) : Present([](QByteArray bytes, QString fileName, QString title) -> Task<> {
        co_await shareOrPrintPdf(std::move(bytes), std::move(fileName), std::move(title));
      })) {}

l10n::SnackText AttestationPrinter::failureText() { return l10n::SnackText::key("swapAttestationFailed"); }

Task<bool> AttestationPrinter::print(Attestation attestation, std::string languageCode, std::string swapId) {
  // Taken before the first wait, because the printer may be destroyed while the document is being
  // made.
  const auto alive = life_.watch();
  const bool french = languageCode.starts_with("fr");
  QByteArray bytes;
  try {
    bytes = co_await service_.generate(std::move(attestation), languageCode);
  } catch (const std::exception& error) {
    if (!alive) co_return false;
    logLine("Swap", std::string("attestation failed: ") + error.what());
    notice_(failureText());
    co_return false;
  }
  if (!alive) co_return false;
  // Outside the try block: an error from the preview is not reported as a failed document.
  co_await present_(std::move(bytes), AttestationService::fileName(swapId), AttestationService::title(french));
  co_return true;
}

void AttestationPrinter::printLater(Attestation attestation, std::string languageCode, std::string swapId) {
  detach(print(std::move(attestation), std::move(languageCode), std::move(swapId)));
}

}  // namespace qiro

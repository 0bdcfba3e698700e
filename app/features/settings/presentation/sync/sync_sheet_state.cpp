/*
 * Drives the sync sheet: opening it fixes the heading, loading reads the queue rows in a
 * coroutine, and the two actions call the worker's functions and report through one closing
 * signal. Three members keep late results in order. The shared alive flag tells a resumed
 * coroutine whether this object still exists, the read counter lets only the newest read publish
 * its rows, and the shown flag lets one result close the sheet. After each wait the alive flag has
 * to be tested before any member is touched.
 */
#include "features/settings/presentation/sync/sync_sheet_state.h"

#include <QVariantMap>

#include <exception>
#include <utility>

#include "core/bloc/locale_cubit.h"
#include "core/design/palette.h"
#include "core/storage/database/stores/sync_queue_store.h"
#include "core/sync/pull_health.h"

namespace qiro::settings {

SyncSheetState::SyncSheetState(QObject* parent) : SyncSheetState(SettingsServices::inForce(), parent) {}

SyncSheetState::SyncSheetState(SettingsServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Each coroutine holds its own shared_ptr to this flag, so the flag can still be read after the
// object is gone.
SyncSheetState::~SyncSheetState() { *alive_ = false; }

Language SyncSheetState::language() const {
  return services_.locale ? services_.locale->language() : Language::english;
}

// Sets the shown flag again, so an object whose sheet was dismissed or closed by a result can
// report once more.
void SyncSheetState::open(int status, qint64 count) {
  status_ = status;
  count_ = count;
  shown_ = true;
  emit headingChanged();
}

QString SyncSheetState::title() const {
  // Any status other than 1 or 2 gets the idle title, and message() falls back in the same way.
  const char* key = status_ == 1 ? "settingsSheetPendingTitle"
                    : status_ == 2 ? "settingsSheetFailedTitle"
                                   : "settingsSheetIdleTitle";
  return QString::fromStdString(settingsText(key, language()));
}

QString SyncSheetState::message() const {
  if (status_ == 1) return QString::fromStdString(settingsText("settingsSheetPendingMessage", language(), count_));
  if (status_ == 2) return QString::fromStdString(settingsText("settingsSheetFailedMessage", language(), count_));
  return QString::fromStdString(settingsText("settingsSheetIdleMessage", language()));
}

QVariantList SyncSheetState::rows() const {
  QVariantList out;
  // During a reload rows_ still holds the previous read; it is hidden here and in hasRows(), while
  // rowLines() goes on returning it.
  if (loading_) return out;
  for (const QueueRowLines& row : rows_) {
    out.append(QVariantMap{{"title", QString::fromStdString(row.title)},
                           {"detail", QString::fromStdString(row.detail)},
                           {"error", QString::fromStdString(row.error)}});
  }
  return out;
}

QString SyncSheetState::pullFailure() const {
  if (!services_.pulls || services_.pulls->failingCount() == 0) return {};
  return QString::fromStdString(settingsText("settingsSheetPullFailed", language()));
}

QString SyncSheetState::pullFailureDetail() const {
  if (!services_.pulls) return {};
  const std::vector<PullFailure> failures = services_.pulls->failures();
  if (failures.empty()) return {};
  // Takes the first entry as the latest, so this relies on failures() listing the newest first.
  const PullFailure& latest = failures.front();
  // For a 401 the user is told to sign in again in place of the raw error text.
  if (latest.statusCode == 401) return QString::fromStdString(settingsText("settingsSheetSignInAgain", language()));
  return QString::fromStdString(latest.error);
}

void SyncSheetState::load() { detach(loadRows()); }

Task<> SyncSheetState::loadRows() {
  const std::shared_ptr<bool> alive = alive_;
  // Numbers this read. If load() runs twice, the reads are 1 and 2; when read 1 ends it finds
  // reads_ at 2 and leaves without touching the rows or the loading flag, which read 2 then
  // settles.
  const std::uint64_t read = ++reads_;
  loading_ = true;
  emit rowsChanged();
  std::vector<QueueRowLines> lines;
  if (services_.queue) {
    try {
      const std::vector<QueryRow> found = co_await services_.queue->getSyncQueueDiagnostics();
      // Needed before the loop, because language() reads a member of this object.
      if (!*alive) co_return;
      for (const QueryRow& row : found) lines.push_back(queueRowLines(row, language()));
    } catch (const std::exception&) {
      // Drops lines already built if the exception came partway through the loop.
      lines.clear();  // shown as an empty queue
    }
  }
  // Tests the flag again because a failed read skips the check inside the try. The order matters:
  // reads_ may be read only once the object is known to exist.
  if (!*alive || read != reads_) co_return;
  rows_ = std::move(lines);
  loading_ = false;
  emit rowsChanged();
}

void SyncSheetState::retryAll() { detach(runRetryAll()); }
void SyncSheetState::copyToServer() { detach(runCopyToServer()); }

Task<> SyncSheetState::runRetryAll() {
  if (!services_.forceRetryAll) co_return;
  const std::shared_ptr<bool> alive = alive_;
  int reset = 0;
  try {
    // If this throws, the count stays 0 and the sheet still closes with the retrying text.
    reset = co_await services_.forceRetryAll();
  } catch (const std::exception&) {
  }
  if (!*alive || !shown_) co_return;
  // Cleared before the signal goes out, so if both actions are running, the one that ends second
  // finds the sheet closed and stays silent.
  shown_ = false;
  emit finished(l10n::SnackText::inEach([reset](Language l) { return settingsText("settingsSheetRetrying", l, reset); }),
                QColor());
}

Task<> SyncSheetState::runCopyToServer() {
  if (!services_.backupPendingToRecovery) co_return;
  const std::shared_ptr<bool> alive = alive_;
  int copied = 0;
  try {
    copied = co_await services_.backupPendingToRecovery();
  } catch (const std::exception&) {
  }
  if (!*alive || !shown_) co_return;
  shown_ = false;
  // A thrown error and a copy of no rows both arrive here as 0 and give the unreachable message in
  // the error color; a result of 3 gives the copied message with 3.
  if (copied >= 1) {
    emit finished(l10n::SnackText::inEach([copied](Language l) { return settingsText("settingsSheetCopied", l, copied); }),
                  QColor());
  } else {
    emit finished(l10n::SnackText::key("settingsSheetUnreachable"),
                  QColor::fromRgba(design::palette::error));
  }
}

}  // namespace qiro::settings

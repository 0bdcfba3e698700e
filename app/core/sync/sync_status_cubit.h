#pragma once
// The app-wide health of the sync engine, from the live queue counts and the
// store pull's failures: failed rows plus failing pulls >= 1 gives
// SyncFailed(their sum); else pending (pending or in-progress) rows >= 1
// gives SyncPending(pending); else SyncIdle. Failures thus hide pending
// rows, and a pull that keeps failing never reads as synced. Starts SyncIdle and subscribes at once (the
// watch delivers its first counts right away); close() ends the watch.
// Errors of the watch leave the state where it was.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

namespace qiro {

// Rows 'pending' or 'in_progress', rows 'failed', and the collections whose
// latest pull failed (PullHealth).
struct SyncCounts {
  std::int64_t pending = 0;
  std::int64_t failed = 0;
  std::int64_t pullsFailed = 0;
  bool operator==(const SyncCounts&) const = default;
};

struct SyncIdle {
  bool operator==(const SyncIdle&) const = default;
};
struct SyncPending {
  std::int64_t count = 0;
  bool operator==(const SyncPending&) const = default;
};
struct SyncFailed {
  std::int64_t count = 0;
  bool operator==(const SyncFailed&) const = default;
};
using SyncStatusState = std::variant<SyncIdle, SyncPending, SyncFailed>;

SyncStatusState syncStatusFor(const SyncCounts& counts);

// Starts watching the queue counts: `onCounts` runs now and after every
// change until the returned handle is released.
using SyncCountsSource = std::function<std::shared_ptr<void>(std::function<void(const SyncCounts&)> onCounts)>;

class SyncStatusCubit : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The application's one SyncStatusCubit comes from the shell.")
  Q_PROPERTY(Status status READ status NOTIFY stateChanged)
  Q_PROPERTY(qint64 count READ count NOTIFY stateChanged)

 public:
  enum class Status { Idle, Pending, Failed };
  Q_ENUM(Status)

  explicit SyncStatusCubit(const SyncCountsSource& source, QObject* parent = nullptr);
  ~SyncStatusCubit() override;

  const SyncStatusState& state() const { return state_; }
  Status status() const;
  // The pending or failed count; 0 when idle.
  qint64 count() const;

  void close();

 signals:
  void stateChanged();

 private:
  void onCounts(const SyncCounts& counts);

  SyncStatusState state_ = SyncIdle{};
  std::shared_ptr<void> watch_;
};

}  // namespace qiro

#pragma once
// The analytics screen's figures for one store: the day, the month and the
// year that hold now, from the server's reports cross-checked against the
// device's own sales, or from the device's sales alone when the server
// cannot answer or its figures contradict the device. Choosing another day
// or month reloads only that period; when the server cannot give it, it is
// computed from the device's rows for that window and marked local.
//
// Only the newest request of each kind (load, day, month) for the store of
// the newest load applies; a day or month asked before a load finished is
// dropped by it. Nothing is published after `close`. One instance per
// screen; everything runs on the UI thread.
#include <QObject>

#include <cstdint>
#include <memory>
#include <string>

#include "core/utils/date_time.h"
#include "core/utils/task_fwd.h"
#include "features/reports/domain/analytics_state.h"

namespace qiro::reports {

class ReportRepository;
class ReportLocalSource;

class AnalyticsCubit : public QObject {
  Q_OBJECT

 public:
  AnalyticsCubit(ReportRepository& repository, ReportLocalSource& local, QObject* parent = nullptr);
  ~AnalyticsCubit() override;

  const AnalyticsState& state() const { return state_; }

  // Nothing for an empty store id; never throws.
  Task<> loadReports(std::string storeId);
  Task<> selectDay(std::string storeId, DateTime day);
  Task<> selectMonth(std::string storeId, int year, int month);
  void close();

 signals:
  void stateChanged();

 private:
  void emitState(AnalyticsState next);
  Task<> fallBack(std::string storeId, std::uint64_t ticket);
  bool current(const std::string& storeId, std::uint64_t ticket, std::uint64_t latest) const;

  ReportRepository& repository_;
  ReportLocalSource& local_;
  AnalyticsState state_;
  std::string activeStore_;
  std::uint64_t loads_ = 0;
  std::uint64_t days_ = 0;
  std::uint64_t months_ = 0;
  bool closed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::reports

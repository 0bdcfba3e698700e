#pragma once
// The owner dashboard's live figures for one store, computed from the local
// database only. Binding a store opens three watches (the store's active
// products, its sales, the ids of its fully refunded sales); every delivery
// of any of them that changes its input recomputes every figure, so the
// dashboard follows each sale, refund, stock change and pulled row without
// a refresh. The sales
// watch reads only what the week's figures need: the sales from the week's
// Monday on and the rows their de-duplication weighs (sales_store.h); a
// computation whose week starts elsewhere opens it again from there, and
// publishes nothing until it covers that week.
//
// The sales are kept between changes: after changes that only added rows
// (a sale, a mirrored row, a pulled row replacing one of the same id) only
// the rows added since the last read and the rows sharing their keys are
// read, and put in place of the kept rows of the same ids. Any other change
// (an edit, a delete, a write announced otherwise than as an insert), a
// failed read, many rows added at once, a new day and a new bind read the
// week's rows afresh.
//
// The state is `loading` until all three watches have delivered since the
// last bind; then `loaded` after each computation, or `failed` with the
// user-facing text of a watch error or a failed computation (the watches
// stay open, the next delivery tries again). A computation reads the lines
// of each of today's sales (one query per sale) and therefore waits; a
// generation counter, advanced by every bind and every computation, lets
// only the newest computation for the bound store publish.
//
// Counted sales are the de-duplicated sales (mirrored rows merged) without
// the fully refunded ones and without those that settled an invoice in
// another currency than the store's (a fourth watch); a partly refunded sale
// counts in full. A line's
// unit cost is its own when at least 1, else its product's current cost,
// else 0. While the screen is hidden (a page pushed over it), deliveries
// only mark the figures stale: they are computed once when it shows again.
//
// While a pull writes the bound store's records (products, then sales in
// slices), figures made over them would match neither the start nor the
// end of the pull: the watches are closed meanwhile and the figures shown
// stay the last ones made before it (loading, if none were). When the pull
// ends the watches open again, and the figures shown stay until the new
// reads have made new ones.
// One instance per screen; everything runs on the UI thread.
#include <QObject>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "features/dashboard/domain/dashboard_figures.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::dashboard {

class DashboardCubit : public QObject {
  Q_OBJECT

 public:
  explicit DashboardCubit(AppDatabase& database, QObject* parent = nullptr);
  ~DashboardCubit() override;

  const DashboardState& state() const { return state_; }
  const std::string& boundStoreId() const { return storeId_; }

  // Binds the store and watches it; nothing for an empty id, nothing when
  // the store is bound already, in the same currency, with its watches open.
  // `currency` is the store's currency code: the sales of invoices settled
  // in another currency are left out of its figures. Returns at once.
  void bindStore(const std::string& storeId, const std::string& currency = "XAF");
  // The same without the "already bound" test: starts over from loading
  // with new watches (the error panel's Retry).
  void rebindStore(const std::string& storeId, const std::string& currency = "XAF");
  // Stops the watches; nothing is published afterwards.
  void close();
  // Whether the figures are on screen (they are until told otherwise).
  void setShown(bool shown);
  // Whether a pull is writing the records of `storeId` (of any store: the
  // one bound later counts too).
  void setPullUnderWay(const std::string& storeId, bool underWay);

 signals:
  void stateChanged();

 private:
  struct Inputs;
  // `keepFigures`: the state shown stays until the new watches make figures.
  void bind(const std::string& storeId, const std::string& currency, bool keepFigures = false);
  bool pullHolds() const { return pulling_.contains(storeId_); }
  struct Watches;
  // Reads the week's sales of the bound store afresh from `from` on, and
  // from then on follows the changes of the sales table.
  void watchSales(Watches& watches, TimePoint from);
  // A read of the sales on the next turn of the event loop, unless one is
  // under way or asked for already (the one under way asks again when a
  // change came meanwhile).
  void askSalesRead();
  Task<> readSales(std::uint64_t ticket);
  void publish(DashboardState state);
  void recompute();
  Task<> compute(std::uint64_t ticket, std::string storeId, std::shared_ptr<const Inputs> inputs);

  AppDatabase& db_;
  std::string storeId_;
  std::string currency_;
  DashboardState state_;
  std::uint64_t generation_ = 0;
  bool closed_ = false;
  bool shown_ = true;
  bool stale_ = false;  // a computation waits for the screen to show
  bool keepFigures_ = false;  // until the inputs of a reopening are complete
  std::set<std::string> pulling_;  // stores whose records a pull is writing
  std::shared_ptr<Inputs> inputs_;
  TimePoint salesFrom_{};  // of the open sales watch
  std::int64_t salesDay_ = 0;  // the local day (its start, Unix seconds) of the last fresh read
  // Of the kept sales, position by position.
  std::shared_ptr<const std::vector<std::int64_t>> salesRowids_;
  std::int64_t salesReadUpTo_ = 0;  // every row of the sales table up to this row id was read
  std::uint64_t salesTicket_ = 0;   // advanced by every new sales read and stop; older reads deliver nothing
  bool salesReading_ = false;
  bool salesAsked_ = false;
  bool salesChanged_ = false;  // since the read under way started
  bool salesReadAfresh_ = true;  // the next read reads the week's rows afresh
  std::unique_ptr<Watches> watches_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qiro::dashboard

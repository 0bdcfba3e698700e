#pragma once
// The store's book of change IOUs: change the till could not pay out, owed to
// a customer under a four-digit code until the customer comes back. Rows live
// in change_ious_table; every issue and every settlement queues its upload
// ("change_iou") and asks for a sync pass without waiting for it. The book
// never calls the backend itself.
//
// Issue: one transaction reads the store's pending codes, draws a free one
// (CodeGenerator), writes the row ("pending", "pending_create", issued now in
// whole seconds) and its create entry, so an IOU is never stored without its
// upload. The entry's payload keys, in order: storeId, customerName,
// customerId (always null: the server does not know the device's customer
// ids), amount, code, issuedByEmployeeId, saleId, issuedAt (local ISO-8601
// without zone, the row's instant). An IOU issued for a known customer keeps
// the customer's id in its row, for the customer's profile.
//
// Settle: one transaction changes the row only while it is pending and, when
// it did, queues the update entry {settledByEmployeeId, settledAt, storeId};
// the store id tells the upload which store the IOU belongs to and is not
// sent. A row that is not pending (settled meanwhile, pulled settled, or
// unknown) changes nothing and queues nothing.
//
// A code names a pending IOU only on the device that drew it: IOUs pulled
// from other devices may share it. Every settlement acts by IOU id.
//
// Only status "pending" counts as open: lookups, the code check and the
// pending list all filter on it. Errors of the database reach the caller.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/models/change_iou_model.h"
#include "core/storage/database/watch.h"
#include "core/utils/code_generator.h"
#include "core/utils/task_fwd.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::change_iou {

struct IssueRequest {
  std::int64_t amount = 0;
  std::string customerName;  // already trimmed by the caller
  std::optional<std::string> issuedByEmployeeId;
  std::optional<std::string> saleId;
  std::string storeId;
  // The local customer the IOU is owed to, when issued from their profile.
  std::optional<std::string> customerId;
};

class ChangeIouRepository final : public PendingChangeCodes {
 public:
  // `requestSync` runs after every write that queued an entry; `random`
  // draws the codes (the system's strong source when empty).
  explicit ChangeIouRepository(AppDatabase& db, std::function<void()> requestSync = {},
                               CodeGenerator::RandomBelow random = {});

  // The new IOU (id, store, name, code, amount, "pending", issue time; the
  // other fields empty). Throws ChangeCodesExhausted when the store holds
  // all 9,000 codes; nothing is written then.
  Task<ChangeIouModel> issueChangeIou(IssueRequest request);

  // The store's pending IOUs with exactly this code (no trimming), newest
  // first. Codes are drawn per device, so two devices may both have given
  // one code: the caller chooses among them, never the book.
  Task<std::vector<ChangeIouModel>> lookupByCode(std::string code, std::string storeId);

  // Settles the whole IOU when it is still pending; false (nothing written)
  // otherwise.
  Task<bool> settleChangeIou(std::string id, std::optional<std::string> settledByEmployeeId);

  // The store's pending IOUs, newest first; delivered now and after every
  // change of the table.
  Watch<std::vector<ChangeIouModel>> watchPendingChangeIous(std::string storeId);

  Task<std::unordered_set<std::string>> pendingCodes(const std::string& storeId) override;

 private:
  AppDatabase& db_;
  std::function<void()> requestSync_;
  CodeGenerator::RandomBelow random_;
};

}  // namespace qiro::change_iou

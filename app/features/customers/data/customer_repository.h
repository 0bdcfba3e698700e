#pragma once
// CustomerRepository: a store's book of customers and of the credit it gives
// them, on the local database only. Every change writes its rows and its
// sync-queue entry in one transaction and then asks the sync worker for a
// pass (never for a change that was not committed). One instance for the
// process, from the service locator.
//
// Queue entries (entity type, operation, payload keys in this order):
//   new customer  "customer" create         storeId, name, phone
//   profile edit  "customer" update         storeId, name, phone, email, address, birthday, notes
//                 (entry id "customer_update_" + customer id: a later edit
//                 overwrites one not uploaded yet)
//   new credit    "credit" create           storeId, customerId, employeeId, amount, description, date
//                                           [, saleId only when the credit has a sale]
//   payment       "credit_payment" create   storeId, creditTransactionId, customerId, amountPaid,
//                                           paymentMethod, notes, collectedByEmployeeId, date
// `date` is the local time without zone, the same instant as the row's
// credit_date / paid_at. Neither a credit nor a payment queues the customer
// row; the server learns the new debt from them.
//
// Debts: a credit raises the customer's total_debt without a limit; a payment
// lowers it, never below 0.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/models/change_iou_model.h"
#include "core/models/credit_transaction_model.h"
#include "core/models/customer_model.h"
#include "core/storage/database/records/sales_records.h"
#include "core/storage/database/watch.h"
#include "core/utils/date_time.h"
#include "core/utils/task_fwd.h"
#include "features/customers/domain/credit_rules.h"

namespace qiro {
class AppDatabase;
}

namespace qiro::customers {

struct CreditGrant {
  std::int64_t amount = 0;
  std::string customerId;  // the customer's local id
  std::optional<std::string> description;
  std::optional<std::string> employeeId;
  std::optional<std::string> saleId;
  std::string storeId;
};

// A payment against one credit. The customer and the store are the credit's.
struct PaymentEntry {
  std::int64_t amountPaid = 0;
  std::optional<std::string> collectedByEmployeeId;
  std::string creditTransactionId;
  std::optional<std::string> notes;
  std::string paymentMethod = "cash";
};

// What a committed payment wrote: the payment row's values and its credit as
// stored after it.
struct RecordedPayment {
  std::string id;
  std::int64_t amountPaid = 0;
  std::string paymentMethod;
  DateTime paidAt;
  CreditTransactionModel creditAfter;
  // What had been paid on the credit before this payment.
  std::int64_t paidBefore() const { return creditAfter.amountPaid - amountPaid; }
};

struct ProfileEdit {
  std::string customerId;
  std::string name;
  std::string phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> birthday;
  std::optional<std::string> notes;
  std::string storeId;  // goes into the payload only
};

struct CreditSale {
  CustomerModel customer;
  CreditTransactionModel credit;
};

// A customer's purchases, newest first, and the ids of the till sales that
// settled one of the listed invoices.
struct PurchaseHistory {
  std::vector<CustomerPurchase> purchases;
  std::set<std::string> settlingSales;
};

class CustomerRepository {
 public:
  // `requestSync` asks the sync worker for a pass without waiting for it.
  CustomerRepository(AppDatabase& db, std::function<void()> requestSync);

  using CustomersWatch = Watch<std::vector<CustomerModel>>;
  using CreditsWatch = Watch<std::vector<CreditTransactionModel>>;

  // The store's customers, highest total_debt first (then by name, then id),
  // with what their lists show: id, store, name, phone, total_debt and trust
  // level. Notes, email, address, birthday and remote id are left empty (a
  // profile reads them with watchCustomer).
  CustomersWatch watchCustomers(std::string storeId, CustomersWatch::OnData onData = {},
                                CustomersWatch::OnError onError = {});
  using StatusesWatch = Watch<CreditStatuses>;
  // The statuses of the store's credits by customer: what the credit book's
  // filters need, without reading every credit.
  StatusesWatch watchCreditStatuses(std::string storeId, StatusesWatch::OnData onData = {},
                                    StatusesWatch::OnError onError = {});
  // One customer's credits, whatever their store, newest first.
  CreditsWatch watchCustomerCredits(std::string customerId, CreditsWatch::OnData onData = {},
                                    CreditsWatch::OnError onError = {});
  // The customer row with that id in any store; nothing when there is none.
  Watch<std::optional<CustomerModel>> watchCustomer(std::string customerId,
                                                    Watch<std::optional<CustomerModel>>::OnData onData = {},
                                                    Watch<std::optional<CustomerModel>>::OnError onError = {});

  // The store's customer with exactly that phone (its name kept), or a new
  // customer with that name and phone; an empty phone always creates one.
  // Two customers of the store with the phone fail the call, writing nothing.
  // The row and its queue entry are one transaction. Callers trim both texts.
  Task<CustomerModel> findOrCreateCustomer(std::string name, std::string phone, std::string storeId);

  // A new credit: the row (with its sale id), the customer's raised debt and
  // the queue entry in one transaction. An amount below 1 and an unknown
  // customer fail the call and write nothing.
  Task<CreditTransactionModel> giveCreditToCustomer(CreditGrant grant);

  // The credit sale of the credit screen: find or create the customer and
  // give the credit in one transaction, so a failed credit leaves no
  // customer behind. `grant.customerId` is ignored.
  Task<CreditSale> recordCreditSale(std::string name, std::string phone, CreditGrant grant);

  // A payment: read the credit, check 1 <= amount <= its remaining balance
  // (AmountOutOfRange "must be between 1 and the <balance> still owed"
  // otherwise), write the payment, the credit, the customer's lowered debt
  // and the queue entry, all in one transaction. The payment's customer and
  // store are the credit row's.
  Task<RecordedPayment> recordCreditPayment(PaymentEntry entry);

  // Rewrites the customer's profile (sync status "pending_update") and queues
  // it, in one transaction. NoSuchRecord for an id without a row, PhoneTaken
  // when another customer of its store has the (non-empty) phone; nothing
  // is written then.
  Task<> updateCustomerProfile(ProfileEdit edit);

  // The change IOUs held for the customer (any store, any status), newest first.
  Watch<std::vector<ChangeIouModel>> watchCustomerChangeIous(
      std::string customerId, Watch<std::vector<ChangeIouModel>>::OnData onData = {},
      Watch<std::vector<ChangeIouModel>>::OnError onError = {});

  // One credit and one customer by id; nothing when absent.
  Task<std::optional<CreditTransactionModel>> credit(std::string creditId);
  Task<std::optional<CustomerModel>> customer(std::string customerId);

  // The customer's sales (matched by name) and invoices in the store.
  Task<PurchaseHistory> purchases(std::string storeId, std::string customerId, std::string customerName);

 private:
  Task<CustomerModel> findOrCreateInside(const std::string& name, const std::string& phone,
                                         const std::string& storeId, TimePoint now, bool& created);
  Task<CreditTransactionModel> giveCreditInside(const CreditGrant& grant, TimePoint now);
  Task<std::int64_t> customerTotalDebt(const std::string& customerId);
  void requestSync();

  AppDatabase& db_;
  std::function<void()> requestSync_;
};

}  // namespace qiro::customers

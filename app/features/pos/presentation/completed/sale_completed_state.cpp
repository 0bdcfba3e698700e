/*
 * Backs the screen shown after a sale. The view writes the sale's id and figures; setting the id
 * starts a watch on the local sale row, and each change of its sync status reaches the view
 * through changed(). Sharing reads the row again, makes the receipt and hands it to the preview,
 * with sharing_ held on from start to end. The follow-up actions go through the navigator, and a
 * failure there is logged, not shown.
 */
#include "features/pos/presentation/completed/sale_completed_state.h"

#include <exception>
#include <utility>

#include "core/bloc/store_bloc.h"
#include "core/di/service_locator.h"
#include "core/l10n/feature_texts.h"
#include "core/router/app_router.h"
#include "core/services/pdf_print.h"
#include "core/storage/database/app_database.h"
#include "core/storage/database/stores/sales_store.h"
#include "core/utils/bootstrap_strings.h"
#include "core/utils/log.h"
#include "core/utils/task.h"
#include "features/auth/presentation/bloc/auth_bloc.h"
#include "features/pos/presentation/completed/sale_completed_texts.h"

namespace qiro::pos {

// For QML, which passes no services: what is needed is looked up in the locator. The database, the
// stores and the document services may be missing, and the methods that use them check for it.
SaleCompletedState::SaleCompletedState(QObject* parent) : QObject(parent) {
  SaleCompletedServices s;
  s.db = locate<AppDatabase>();
  s.stores = locate<StoreBloc>();
  if (const auto* documents = locate<sales::SaleDocumentServices>()) s.documents = *documents;
  // The role is asked for at each reading, so a bloc registered or a role changed later is seen.
  // Without a bloc the answer is an empty role, which still shows the dashboard button.
  s.role = [] {
    const auto* auth = locate<auth::AuthBloc>();
    return auth ? auth->role() : QString();
  };
  services_ = std::move(s);
  // language() and the share call these functions without a check, and calling an empty
  // std::function throws, so both constructors fill in what the caller left out.
  if (!services_.language) services_.language = [] { return deviceLanguage(); };
  if (!services_.present) services_.present = &shareOrPrintPdf;
}

SaleCompletedState::SaleCompletedState(SaleCompletedServices services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  if (!services_.language) services_.language = [] { return deviceLanguage(); };
  if (!services_.present) services_.present = &shareOrPrintPdf;
}

// The watch is stopped first, while the members its callback writes to still exist.
SaleCompletedState::~SaleCompletedState() { saleWatch_.stop(); }

Language SaleCompletedState::language() const { return language_.value_or(services_.language()); }

void SaleCompletedState::setFrench(bool french) {
  const Language next = french ? Language::french : Language::english;
  // Until the view has chosen, language_ is empty and equals neither language, so the first choice
  // is stored and announced even when it matches the services' language.
  if (language_ == next) return;
  language_ = next;
  emit changed();
}

QString SaleCompletedState::text(const char* key) const {
  return l10n::featureText(kSaleCompletedTexts, key, language());
}

void SaleCompletedState::setSaleId(const QString& id) {
  const std::string next = id.toStdString();
  // Setting the same id again keeps the running watch and its sync state.
  if (next == saleId_) return;
  saleId_ = next;
  watchSale();
  emit changed();
}

QDateTime SaleCompletedState::timestamp() const { return timestamp_.toQDateTime(); }

void SaleCompletedState::setTimestamp(const QDateTime& at) {
  // An invalid time from the view is dropped, so the time taken when this object was made stays.
  if (!at.isValid()) return;
  timestamp_ = DateTime::fromMillisSinceEpoch(at.toMSecsSinceEpoch());
  emit changed();
}

QString SaleCompletedState::timeText() const {
  const auto p = timestamp_.toLocal().parts();
  // Both parts are padded to two digits: 9 hours and 5 minutes read "09:05".
  return QStringLiteral("%1:%2").arg(p.hour, 2, 10, QLatin1Char('0')).arg(p.minute, 2, 10, QLatin1Char('0'));
}

QString SaleCompletedState::totalText() const {
  return QString::fromStdString(currencyOf(services_.stores).format(totalAmount_));
}

QString SaleCompletedState::itemsText() const { return text("saleDoneItems").arg(itemCount_); }

bool SaleCompletedState::showDashboardButton() const {
  // The button is hidden from the role "salesperson" alone; a missing role function or an empty
  // role shows it.
  return !services_.role || services_.role() != QStringLiteral("salesperson");
}

// Without a current store there is nobody to grant the right, so the button
// stays hidden.
bool SaleCompletedState::showCreditButton() const {
  if (!services_.stores) return false;
  const auto& current = services_.stores->state().currentStore;
  return current && current->hasPermission("can_record_credit");
}

void SaleCompletedState::watchSale() {
  saleWatch_.stop();
  // The old sale's state must not stand beside the new id. No signal is sent from here: setSaleId
  // sends one once the watch is set up.
  syncState_.clear();
  if (!services_.db || saleId_.empty()) return;
  const auto alive = life_.watch();
  saleWatch_ = services_.db->sales().watchSale(saleId_, [this, alive](const std::optional<LocalSale>& row) {
    if (!alive) return;
    // No row gives an empty state, "synced" gives "synced", and whatever other status the row
    // holds reads "offline".
    const QString next =
        !row ? QString() : (row->syncStatus == "synced" ? QStringLiteral("synced") : QStringLiteral("offline"));
    if (next == syncState_) return;
    syncState_ = next;
    emit changed();
  });
}

void SaleCompletedState::shareReceipt() {
  // A second press while a receipt is being made or previewed does nothing. The task checks again,
  // since it can also be called directly.
  if (sharing_) return;
  detach(shareReceiptTask());
}

Task<> SaleCompletedState::shareReceiptTask() {
  if (sharing_) co_return;
  const auto alive = life_.watch();
  sharing_ = true;
  emit changed();
  const l10n::SnackText failed = l10n::SnackText::key("saleDoneShareFailed");
  bool ok = false;
  try {
    const auto* current = services_.stores ? &services_.stores->state().currentStore : nullptr;
    if (current && *current && services_.db) {
      sales::DocumentContext context{.store = **current,
                                     .languageCode = language() == Language::french ? "fr" : "en",
                                     .currencySymbol = std::string(currencyOf(services_.stores).symbol)};
      const auto& saleTable = AppDatabase::localSales;
      const auto sale = co_await services_.db->selectSingle(saleTable, saleTable.id.equals(saleId_));
      if (alive && sale) {
        sales::SaleDocuments documents(services_.documents);
        const auto made = co_await documents.receipt(*sale, context);
        if (alive && made) {
          // Set before the preview, so closing it without sending the receipt is no failure. If
          // the preview throws, the catch turns it back and the error is shown.
          ok = true;
          co_await services_.present(made->bytes, QString::fromStdString(made->name),
                                     QString::fromStdString(made->subject));
        }
      }
    }
  } catch (const std::exception& e) {
    logLine("SaleCompleted", std::string("the receipt was not made: ") + e.what());
    ok = false;
  }
  // The screen may have been left during the waits; then no member may be touched, not even
  // sharing_.
  if (!alive) co_return;
  if (!ok) emit message(failed, QStringLiteral("error"));
  sharing_ = false;
  emit changed();
}

void SaleCompletedState::newSale() {
  try {
    Navigator& nav = navigator();
    // With a page below, this screen is taken off to uncover it. Without one there is nothing to
    // go back to, so the route is replaced.
    if (nav.canPop()) {
      nav.pop();
    } else {
      nav.go("/salesperson");
    }
  } catch (const std::exception& e) {
    logLine("SaleCompleted", e.what());
  }
}

void SaleCompletedState::backToDashboard() {
  try {
    navigator().go("/dashboard");
  } catch (const std::exception& e) {
    logLine("SaleCompleted", e.what());
  }
}

void SaleCompletedState::issueChangeIou() {
  try {
    QVariantMap extras{{"changeAmount", 0}, {"saleId", saleId()}};
    detach(navigator().push("/change-iou/issue", QVariant(extras)));
  } catch (const std::exception& e) {
    logLine("SaleCompleted", e.what());
  }
}

void SaleCompletedState::recordCredit() {
  try {
    // The amount is stored as a qint64, so the page that receives it must read that type and large
    // totals are not cut to an int.
    QVariantMap extras{{"amount", QVariant::fromValue<qint64>(totalAmount_)}, {"saleId", saleId()}};
    detach(navigator().push("/credits/new", QVariant(extras)));
  } catch (const std::exception& e) {
    logLine("SaleCompleted", e.what());
  }
}

}  // namespace qiro::pos

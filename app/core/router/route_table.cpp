/*
 * Turns a navigation's location and extra into a page description, driven by constant tables
 * rather than per-screen code. A location is cut down to its path, the path is matched segment by
 * segment against the route table, and the winning entry says how its parameters, fixed values and
 * extra become the screen's initial properties. A bad extra is thrown as an internal error inside
 * the reading helpers and caught while resolving, so it comes back as an error outcome instead of
 * a half-filled screen. The tables have static storage, so pointers and views into them stay valid
 * after a call returns.
 */
#include "core/router/route_table.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>

#include "core/models/employee_model.h"
#include "core/network/api_path.h"
#include "core/utils/clock.h"

namespace qiro::router {

namespace {

using F = FieldType;
using K = PageKind;
using X = ExtraForm;

// Fields of the map extras.
constexpr auto kEmailFields = std::to_array<ExtraField>({
    {"setupToken", F::text},
    {"name", F::text},
});
// The email here is null when the key is missing, while setupToken and name become empty texts, so
// the screen can tell "no email" from an empty one.
constexpr auto kStoreTypeFields = std::to_array<ExtraField>({
    {"setupToken", F::text},
    {"name", F::text},
    {"email", F::textOrNull},
    {"isAddingNewStore", F::flag},
});
// A missing or null category becomes "general"; a category given as an empty text is present and
// stays empty.
constexpr auto kStoreDetailFields = std::to_array<ExtraField>({
    {"setupToken", F::text},
    {"name", F::text},
    {"email", F::textOrNull},
    {"category", F::text, "general"},
    {"isAddingNewStore", F::flag},
});
// The {} and 0 fill the text and number defaults by position to reach defaultFlag. Without the
// final true, a navigation that leaves out isFirstLogin would deliver false.
constexpr auto kSalesPinFields = std::to_array<ExtraField>({
    {"email", F::text},
    {"isFirstLogin", F::flag, {}, 0, true},
});
// The sums and the count fall back to 0. A timestamp that is missing or unparsable becomes the
// current time, but one that is not a text, such as a number, is an error.
constexpr auto kSaleCompletedFields = std::to_array<ExtraField>({
    {"saleId", F::text},
    {"totalAmount", F::wholeNumber},
    {"subtotal", F::wholeNumber},
    {"discountAmount", F::wholeNumber},
    {"itemCount", F::wholeNumber},
    {"timestamp", F::dateTime},
    {"customerName", F::textOrNull},
});
// The route using these fields reads them as a textMap, which converts through printed() and never
// looks at the field type: a productId of 12 arrives as "12" and a missing one as an empty text.
constexpr auto kStockLedgerFields = std::to_array<ExtraField>({
    {"productId", F::text},
    {"storeId", F::text},
    {"productName", F::text},
});
// The last element is the metatype name that isType compares exactly, namespace included. Renaming
// the C++ type without changing this text would make a present template an error.
constexpr auto kCategoryEditorFields = std::to_array<ExtraField>({
    {"storeId", F::text},
    {"template", F::objectOrNull, {}, 0, false, "qiro::CategoryTemplate"},
});
// Being a strict map, this accepts a missing extra (productName is then null) but rejects an extra
// that is a bare text: the name has to travel under its key.
constexpr auto kStockHistoryFields = std::to_array<ExtraField>({
    {"productName", F::textOrNull},
});
// Read loosely: with no extra, or one that is not a map, initialTab is 0. A map whose initialTab
// is a text is still an error.
constexpr auto kCustomerProfileFields = std::to_array<ExtraField>({
    {"initialTab", F::wholeNumber},
});
// The amount is null when not given, which keeps "no amount prefilled" apart from a given amount
// of 0.
constexpr auto kRecordCreditFields = std::to_array<ExtraField>({
    {"amount", F::wholeOrNull},
    {"saleId", F::textOrNull},
    {"prefilledPhone", F::textOrNull},
    {"prefilledName", F::textOrNull},
});
// Unlike the amount of a recorded credit, a missing changeAmount becomes 0 rather than null.
constexpr auto kIssueIouFields = std::to_array<ExtraField>({
    {"changeAmount", F::wholeNumber},
    {"saleId", F::textOrNull},
    {"customerName", F::textOrNull},
    {"customerId", F::textOrNull},
});

// Fixed properties.
constexpr auto kPrivacy = std::to_array<FixedProperty>({{"document", "privacy", false, true}});
// The final true marks the property as a text; without it resolvePage would deliver the flag,
// false, instead of "terms". Two routes share this value, one under /legal and one under
// /settings/legal.
constexpr auto kTerms = std::to_array<FixedProperty>({{"document", "terms", false, true}});
// Sign-up and PIN reset open the same code screen with the same phoneNumber extra, so this flag is
// what tells the two flows apart.
constexpr auto kSignUpCode = std::to_array<FixedProperty>({{"isResetFlow", {}, false}});
constexpr auto kResetCode = std::to_array<FixedProperty>({{"isResetFlow", {}, true}});
constexpr auto kNotEmbedded = std::to_array<FixedProperty>({{"embedded", {}, false}});
// The owner's and the salesperson's change-PIN routes load the same QML file and differ in this
// flag alone. It follows from the path taken, not from the signed-in user's role.
constexpr auto kOwnerPin = std::to_array<FixedProperty>({{"isSalesperson", {}, false}});
constexpr auto kSalespersonPin = std::to_array<FixedProperty>({{"isSalesperson", {}, true}});

// The table, in matching order.
constexpr auto kRoutes = std::to_array<RouteDef>({
    {.pattern = "/", .screen = "qrc:/Qiro/Auth/SplashScreen.qml", .kind = K::plain},
    {.pattern = "/welcome", .screen = "qrc:/Qiro/Auth/WelcomeScreen.qml", .kind = K::plain},
    {.pattern = "/legal/privacy", .screen = "qrc:/Qiro/Router/LegalScreen.qml", .kind = K::sharedAxis,
     .fixed = kPrivacy},
    {.pattern = "/legal/terms", .screen = "qrc:/Qiro/Router/LegalScreen.qml", .kind = K::sharedAxis,
     .fixed = kTerms},
    {.pattern = "/signup/phone", .screen = "qrc:/Qiro/Auth/SignupPhoneScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/signup/otp", .screen = "qrc:/Qiro/Auth/OtpScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "phoneNumber", .fixed = kSignUpCode},
    {.pattern = "/signup/pin", .screen = "qrc:/Qiro/Auth/CreatePinScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "setupToken"},
    {.pattern = "/reset-pin/otp", .screen = "qrc:/Qiro/Auth/OtpScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "phoneNumber", .fixed = kResetCode},
    {.pattern = "/reset-pin/set", .screen = "qrc:/Qiro/Auth/ResetPinScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "setupToken"},
    {.pattern = "/signup/name", .screen = "qrc:/Qiro/Auth/NameScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "setupToken"},
    {.pattern = "/signup/email", .screen = "qrc:/Qiro/Auth/EmailScreen.qml", .kind = K::sharedAxis,
     .extra = X::strictMap, .fields = kEmailFields},
    {.pattern = "/signup/store-type", .screen = "qrc:/Qiro/Auth/StoreTypeScreen.qml", .kind = K::sharedAxis,
     .extra = X::strictMap, .fields = kStoreTypeFields},
    {.pattern = "/signup/store-detail", .screen = "qrc:/Qiro/Auth/StoreDetailScreen.qml", .kind = K::sharedAxis,
     .extra = X::strictMap, .fields = kStoreDetailFields},
    {.pattern = "/login", .screen = "qrc:/Qiro/Auth/LoginPhoneScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/login/pin", .screen = "qrc:/Qiro/Auth/LoginPinScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "phoneNumber"},
    {.pattern = "/sales/email", .screen = "qrc:/Qiro/Auth/SalesEmailScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/sales/pin", .screen = "qrc:/Qiro/Auth/SalesPinScreen.qml", .kind = K::sharedAxis,
     .extra = X::strictMap, .fields = kSalesPinFields},
    {.pattern = "/sales/new-pin", .screen = "qrc:/Qiro/Auth/SalesNewPinScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "firstLoginToken"},
    {.pattern = "/store-picker", .screen = "qrc:/Qiro/Auth/StorePickerScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/stores", .screen = "qrc:/Qiro/Auth/StorePickerScreen.qml", .kind = K::sharedAxis},
    // The dashboard has a wide layout of its own: no chrome.
    {.pattern = "/dashboard", .screen = "qrc:/Qiro/Dashboard/DashboardScreen.qml", .kind = K::section},
    {.pattern = "/salesperson", .screen = "qrc:/Qiro/Dashboard/SalespersonDashboardScreen.qml", .kind = K::plain},
    {.pattern = "/pos", .screen = "qrc:/Qiro/Pos/PosScreen.qml", .kind = K::section, .chromePath = "/pos",
     .fixed = kNotEmbedded},
    {.pattern = "/sale-completed", .screen = "qrc:/Qiro/Pos/SaleCompletedScreen.qml", .kind = K::sharedAxis,
     .extra = X::strictMap, .fields = kSaleCompletedFields},
    {.pattern = "/transactions", .screen = "qrc:/Qiro/Sales/TransactionsScreen.qml", .kind = K::section,
     .chromePath = "/transactions"},
    {.pattern = "/inventory", .screen = "qrc:/Qiro/Inventory/InventoryScreen.qml", .kind = K::section,
     .chromePath = "/inventory"},
    {.pattern = "/services", .screen = "qrc:/Qiro/Services/ServicesScreen.qml", .kind = K::section,
     .chromePath = "/services"},
    {.pattern = "/jobs", .screen = "qrc:/Qiro/Services/JobsScreen.qml", .kind = K::section, .chromePath = "/jobs"},
    {.pattern = "/job-detail", .screen = "qrc:/Qiro/Services/JobDetailScreen.qml", .kind = K::plain,
     .extra = X::text, .extraProperty = "jobId"},
    {.pattern = "/commissions", .screen = "qrc:/Qiro/Services/CommissionsScreen.qml", .kind = K::section,
     .chromePath = "/commissions"},
    {.pattern = "/inventory/valuation", .screen = "qrc:/Qiro/Inventory/StoreValuationScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/market-prices", .screen = "qrc:/Qiro/Inventory/MarketPricesScreen.qml", .kind = K::plain},
    {.pattern = "/add-product", .screen = "qrc:/Qiro/Inventory/AddProductScreen.qml", .kind = K::sharedAxis,
     .extra = X::optionalObject, .extraProperty = "prefill", .objectType = "qiro::VoicePrefill"},
    {.pattern = "/device-lookup", .screen = "qrc:/Qiro/Handsets/PassportLookupScreen.qml", .kind = K::sharedAxis,
     .extra = X::text, .extraProperty = "initialQuery", .textNullDefault = true},
    {.pattern = "/settings/rejected-items", .screen = "qrc:/Qiro/Settings/RejectedItemsScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/settings/receipt-layout", .screen = "qrc:/Qiro/Settings/ReceiptTemplateScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/export-data", .screen = "qrc:/Qiro/Settings/ExportDataScreen.qml", .kind = K::sharedAxis,
     .extra = X::requiredObject, .extraProperty = "pdfBuilder"},
    {.pattern = "/trade-in", .screen = "qrc:/Qiro/Handsets/TradeInScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/stale-stock", .screen = "qrc:/Qiro/Handsets/StaleStockScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/stock-advisory", .screen = "qrc:/Qiro/Handsets/StockAdvisoryScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/stock-history", .screen = "qrc:/Qiro/Inventory/StockLedgerScreen.qml", .kind = K::sharedAxis,
     .extra = X::textMap, .fields = kStockLedgerFields},
    {.pattern = "/scan-imei", .screen = "qrc:/Qiro/Handsets/ImeiScanScreen.qml", .kind = K::sharedAxis},
    // Answers the path of the picture taken, or nothing when closed.
    {.pattern = "/camera", .screen = "qrc:/Qiro/Handsets/InAppCameraScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/swap", .screen = "qrc:/Qiro/Handsets/SwapScreen.qml", .kind = K::section, .chromePath = "/swap",
     .extra = X::text, .extraProperty = "preselectedUnitId", .textNullDefault = true},
    {.pattern = "/categories", .screen = "qrc:/Qiro/Categories/CategoryManagerScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/categories/edit", .screen = "qrc:/Qiro/Categories/CategoryEditorScreen.qml",
     .kind = K::sharedAxis, .extra = X::strictMap, .fields = kCategoryEditorFields},
    {.pattern = "/import-products", .screen = "qrc:/Qiro/Inventory/ImportProductsScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/product-detail", .screen = "qrc:/Qiro/Inventory/ProductDetailScreen.qml", .kind = K::sharedAxis,
     .extra = X::requiredObject, .extraProperty = "product", .objectType = "qiro::ProductModel"},
    {.pattern = "/inventory/:productId/history", .screen = "qrc:/Qiro/Inventory/StockHistoryScreen.qml",
     .kind = K::sharedAxis, .extra = X::strictMap, .fields = kStockHistoryFields},
    {.pattern = "/analytics", .screen = "qrc:/Qiro/Reports/AnalyticsScreen.qml", .kind = K::section,
     .chromePath = "/analytics"},
    {.pattern = "/expenses", .screen = "qrc:/Qiro/Expenses/ExpensesScreen.qml", .kind = K::section,
     .chromePath = "/expenses"},
    {.pattern = "/employees", .screen = "qrc:/Qiro/Employees/EmployeesScreen.qml", .kind = K::section,
     .chromePath = "/employees"},
    {.pattern = "/employees/:employeeId", .screen = "qrc:/Qiro/Employees/EmployeeDetailScreen.qml",
     .kind = K::plain, .extra = X::employee, .extraProperty = "employee"},
    {.pattern = "/gamification", .screen = "qrc:/Qiro/Gamification/GamificationScreen.qml", .kind = K::section,
     .chromePath = "/gamification"},
    {.pattern = "/ai-advisor", .screen = "qrc:/Qiro/Ai/AiAdvisorScreen.qml", .kind = K::plain},
    {.pattern = "/settings", .screen = "qrc:/Qiro/Settings/SettingsScreen.qml", .kind = K::section,
     .chromePath = "/settings"},
    {.pattern = "/settings/profile", .screen = "qrc:/Qiro/Settings/EditProfileScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/settings/change-pin", .screen = "qrc:/Qiro/Settings/ChangePinScreen.qml", .kind = K::sharedAxis,
     .fixed = kOwnerPin},
    {.pattern = "/settings/legal/privacy", .screen = "qrc:/Qiro/Router/LegalScreen.qml", .kind = K::sharedAxis,
     .fixed = kPrivacy},
    {.pattern = "/settings/legal/terms", .screen = "qrc:/Qiro/Router/LegalScreen.qml", .kind = K::sharedAxis,
     .fixed = kTerms},
    {.pattern = "/settings/delete-account", .screen = "qrc:/Qiro/Settings/DeleteAccountWarningScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/settings/delete-account/confirm", .screen = "qrc:/Qiro/Settings/DeleteAccountPinScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/salesperson/settings", .screen = "qrc:/Qiro/Settings/SalespersonSettingsScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/salesperson/settings/change-pin", .screen = "qrc:/Qiro/Settings/ChangePinScreen.qml",
     .kind = K::sharedAxis, .fixed = kSalespersonPin},
    {.pattern = "/support/faq", .screen = "qrc:/Qiro/Settings/FaqScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/support/contact", .screen = "qrc:/Qiro/Settings/ContactSupportScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/support/chat/:ticketId", .screen = "qrc:/Qiro/Settings/SupportChatScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/support/bug-report", .screen = "qrc:/Qiro/Settings/BugReportScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/notifications", .screen = "qrc:/Qiro/Notifications/NotificationsScreen.qml", .kind = K::plain},
    {.pattern = "/store-settings", .screen = "qrc:/Qiro/Settings/StoreSettingsScreen.qml", .kind = K::plain},
    {.pattern = "/customers/:customerId", .screen = "qrc:/Qiro/Customers/CustomerProfileScreen.qml",
     .kind = K::plain, .extra = X::looseMap, .fields = kCustomerProfileFields},
    {.pattern = "/agent-orders", .screen = "qrc:/Qiro/Pos/AgentOrdersScreen.qml", .kind = K::section,
     .chromePath = "/agent-orders"},
    {.pattern = "/customers", .screen = "qrc:/Qiro/Customers/CustomersListScreen.qml", .kind = K::section,
     .chromePath = "/customers"},
    {.pattern = "/voice-intake", .screen = "qrc:/Qiro/VoiceIntake/VoiceIntakeScreen.qml", .kind = K::section,
     .chromePath = "/voice-intake"},
    {.pattern = "/invoices", .screen = "qrc:/Qiro/Invoices/InvoicesScreen.qml", .kind = K::section,
     .chromePath = "/invoices"},
    {.pattern = "/invoices/new", .screen = "qrc:/Qiro/Invoices/CreateInvoiceScreen.qml", .kind = K::sharedAxis},
    {.pattern = "/invoices/payment-details", .screen = "qrc:/Qiro/Invoices/InvoicePaymentDetailsScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/invoices/:id", .screen = "qrc:/Qiro/Invoices/InvoiceDetailScreen.qml", .kind = K::sharedAxis,
     .renamedParam = "id", .renamedTo = "invoiceId"},
    {.pattern = "/credits", .screen = "qrc:/Qiro/Customers/OutstandingCreditsScreen.qml", .kind = K::section,
     .chromePath = "/credits"},
    {.pattern = "/credits/new", .screen = "qrc:/Qiro/Customers/RecordCreditScreen.qml", .kind = K::sharedAxis,
     .extra = X::looseMap, .fields = kRecordCreditFields},
    {.pattern = "/credits/:transactionId/pay", .screen = "qrc:/Qiro/Customers/RecordCreditPaymentScreen.qml",
     .kind = K::sharedAxis},
    {.pattern = "/change-iou/pending", .screen = "qrc:/Qiro/ChangeIou/PendingChangeIousScreen.qml",
     .kind = K::section, .chromePath = "/change-iou/pending"},
    {.pattern = "/change-iou/issue", .screen = "qrc:/Qiro/ChangeIou/IssueChangeIouScreen.qml",
     .kind = K::sharedAxis, .extra = X::looseMap, .fields = kIssueIouFields},
    {.pattern = "/change-iou/redeem", .screen = "qrc:/Qiro/ChangeIou/RedeemChangeIouScreen.qml",
     .kind = K::sharedAxis, .extra = X::text, .extraProperty = "code", .textNullDefault = true},
    {.pattern = "/change-iou/redeem/:iouId", .screen = "qrc:/Qiro/ChangeIou/RedeemChangeIouScreen.qml",
     .kind = K::sharedAxis, .extra = X::text, .extraProperty = "code", .textNullDefault = true},
    {.pattern = "/employees/:employeeId/activity", .screen = "qrc:/Qiro/Employees/EmployeeActivityScreen.qml",
     .kind = K::section, .chromePath = "="},
});

// Splits at "/" and keeps empty segments: "/invoices/7" gives "invoices" and "7", "/a//b" gives
// "a", "" and "b", and the root gives none. The results are views into the argument, so its text
// must outlive them.
std::vector<std::string_view> segmentsOf(std::string_view path) {
  std::vector<std::string_view> out;
  if (path.empty() || path == "/") return out;
  std::size_t start = path.front() == '/' ? 1 : 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    // With no further slash the count is npos, which takes the rest of the path as the last
    // segment.
    out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

// Must run after the path is split. An id sent as "a%2Fb" is then one segment that decodes to
// "a/b"; decoding first would turn it into two segments and miss the route. A "+" is left as it
// is.
std::string decoded(std::string_view segment) {
  return QUrl::fromPercentEncoding(QByteArray(segment.data(), static_cast<qsizetype>(segment.size()))).toStdString();
}

// The length is passed along because a string_view need not end in a zero byte.
QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// A failure to read an extra: the page is not built.
struct ExtraError {
  // Reaches ResolvedPage::error behind the route's pattern, for example "route /job-detail: the
  // extra must be a text, got int".
  std::string message;
};

// Covers both an invalid variant, which is what a map lookup gives for a missing key, and a
// variant holding nullptr. An empty text is neither and counts as present.
bool isAbsent(const QVariant& v) { return !v.isValid() || v.isNull(); }

// Accepts QString from QML and std::string from C++ callers. Numbers are refused although QVariant
// could convert them, so passing a number where a text is expected shows up as an error.
bool isText(const QVariant& v) {
  const int id = v.metaType().id();
  return id == QMetaType::QString || v.metaType() == QMetaType::fromType<std::string>();
}

QString textOf(const QVariant& v) {
  // QVariant has no built-in conversion from std::string to QString, so the value is taken out by
  // its exact type. Callers check isText first, which leaves QString for the line below.
  if (v.metaType() == QMetaType::fromType<std::string>()) return QString::fromStdString(v.value<std::string>());
  return v.toString();
}

// Tests the stored type rather than convertibility, so that strictMap can reject other values. Any
// new type accepted here must also be handled by mapOf.
bool isMap(const QVariant& v) {
  const int id = v.metaType().id();
  return id == QMetaType::QVariantMap || id == QMetaType::QVariantHash;
}

// Brings both containers to one type so that the field readers need a single lookup. Callers check
// isMap first.
QVariantMap mapOf(const QVariant& v) {
  if (v.metaType().id() == QMetaType::QVariantHash) {
    QVariantMap out;
    const QVariantHash hash = v.toHash();
    for (auto it = hash.begin(); it != hash.end(); ++it) out.insert(it.key(), it.value());
    return out;
  }
  return v.toMap();
}

// Whole numbers: any integer type, or a floating value without a fraction
// (numbers from QML arrive as doubles).
std::optional<qint64> wholeOf(const QVariant& v) {
  switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
      return v.toLongLong();
    case QMetaType::ULongLong:
      // An unsigned value above the signed 64-bit maximum would wrap to a negative number, so it
      // is refused instead.
      if (v.toULongLong() > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) return std::nullopt;
      return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
      const double d = v.toDouble();
      // Infinity and NaN are tested first, then fractions: 12.0 passes and 12.5 does not. The
      // bound lies just under 2^53 (about 9.007e15), below which each whole number has a double of
      // its own, and it also keeps the cast below within the range of qint64.
      if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
      return static_cast<qint64>(d);
    }
    default:
      // Bool ends up here as well, so true is not read as 1, and neither is a text of digits read
      // as a number.
      return std::nullopt;
  }
}

// An exact comparison of names: "qiro::ProductModel" does not match a pointer to that type. An
// invalid variant has no name, and the null check makes it match nothing.
bool isType(const QVariant& v, std::string_view typeName) {
  const char* name = v.metaType().name();
  return name && std::string_view(name) == typeName;
}

std::string typeNameOf(const QVariant& v) {
  const char* name = v.metaType().name();
  return name ? name : "nothing";
}

// Yields one property value from the map, or throws ExtraError when a present value has the wrong
// type. Missing keys never throw; they take the default of the field's type.
QVariant readField(const ExtraField& field, const QVariantMap& map) {
  const QString key = qs(field.key);
  const QVariant value = map.value(key);
  const bool absent = isAbsent(value);
  // Builds the error without throwing it, so that each case decides when a present value counts as
  // wrong.
  auto wrong = [&]() -> ExtraError {
    return ExtraError{"extra `" + std::string(field.key) + "` has the wrong type " + typeNameOf(value)};
  };
  switch (field.type) {
    case F::text:
      if (absent) return qs(field.defaultText);
      if (!isText(value)) throw wrong();
      return textOf(value);
    case F::textOrNull:
      // A variant holding nullptr, not an invalid one, so the property is set explicitly to null.
      if (absent) return QVariant::fromValue(nullptr);
      if (!isText(value)) throw wrong();
      return textOf(value);
    case F::wholeNumber:
    case F::wholeOrNull: {
      // The cast gives the default the same stored type as a number read below; std::int64_t is a
      // different C++ type from qint64 on some platforms.
      if (absent) return field.type == F::wholeNumber ? QVariant(qint64(field.defaultNumber)) : QVariant::fromValue(nullptr);
      const auto whole = wholeOf(value);
      if (!whole) throw wrong();
      return QVariant(*whole);
    }
    case F::flag:
      if (absent) return field.defaultFlag;
      // Strict on purpose of type: 0, 1 or "true" is an error here, not a flag.
      if (value.metaType().id() != QMetaType::Bool) throw wrong();
      return value.toBool();
    case F::dateTime: {
      // A date that cannot be read is no error: the screen shows "now".
      if (!absent && !isText(value)) throw wrong();
      QDateTime parsed = absent ? QDateTime() : QDateTime::fromString(textOf(value), Qt::ISODateWithMs);
      // Covers both the missing and the unparsable text. The time comes from the application's
      // clock() rather than from Qt, so it follows whatever that clock reports.
      if (!parsed.isValid()) parsed = QDateTime::fromMSecsSinceEpoch(clock().nowMillis());
      // A text in UTC, such as one ending in "Z", is shifted to the local zone here; the moment
      // itself does not change.
      return parsed.toLocalTime();
    }
    case F::objectOrNull:
      if (absent) return QVariant::fromValue(nullptr);
      // Since the name must match exactly, a plain map with the same contents is refused too.
      if (!isType(value, field.objectType)) throw wrong();
      return value;
  }
  // Each enumerator returns or throws above, so this is reached by none of them. A new FieldType
  // needs its own case, or its fields would silently arrive as invalid values.
  return {};
}

// Converted to text the way a value prints: 12 as "12", true as "true".
QString printed(const QVariant& v) {
  if (isAbsent(v)) return {};
  if (isText(v)) return textOf(v);
  // Tried before the general conversion so that a whole double prints without a fraction or
  // exponent. A value such as 1.5 is not whole and falls through to toString().
  if (const auto whole = wholeOf(v)) return QString::number(*whole);
  if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  return v.toString();
}

// Adds the extra's properties to those already in the map, replacing any of the same name. It may
// throw after some fields are inserted, so the caller has to discard the map on ExtraError.
void readExtra(const RouteDef& route, const QVariant& extra, const std::vector<std::pair<std::string, std::string>>& params,
               QVariantMap& properties) {
  const QString property = qs(route.extraProperty);
  switch (route.extra) {
    case X::none:
      return;
    case X::text:
      if (isAbsent(extra)) {
        // Opening /device-lookup without an extra gives a null initialQuery, while /login/pin
        // gives an empty phoneNumber, because just the former sets textNullDefault.
        properties.insert(property, route.textNullDefault ? QVariant::fromValue(nullptr) : QVariant(qs(route.textDefault)));
      } else if (isText(extra)) {
        properties.insert(property, textOf(extra));
      } else {
        throw ExtraError{"the extra must be a text, got " + typeNameOf(extra)};
      }
      return;
    case X::strictMap:
    case X::looseMap: {
      QVariantMap map;
      if (isMap(extra)) {
        map = mapOf(extra);
      } else if (!isAbsent(extra) && route.extra == X::strictMap) {
        throw ExtraError{"the extra must be a map, got " + typeNameOf(extra)};
      }
      // Goes by the route's fields, not by the map's keys: each listed field becomes a property
      // even when the map is empty, and keys that are not listed are ignored.
      for (const ExtraField& field : route.fields) properties.insert(qs(field.key), readField(field, map));
      return;
    }
    case X::textMap: {
      QVariantMap map;
      if (isMap(extra)) {
        map = mapOf(extra);
      } else if (!isAbsent(extra)) {
        throw ExtraError{"the extra must be a map, got " + typeNameOf(extra)};
      }
      // Conversion never fails here, whatever the value's type, so the sole error of this form is
      // an extra that is not a map.
      for (const ExtraField& field : route.fields) properties.insert(qs(field.key), printed(map.value(qs(field.key))));
      return;
    }
    case X::requiredObject:
      if (isAbsent(extra)) throw ExtraError{"the extra is required"};
      // A route without an objectType, such as /export-data, takes any value that is not null.
      if (!route.objectType.empty() && !isType(extra, route.objectType)) {
        throw ExtraError{"the extra must be a " + std::string(route.objectType) + ", got " + typeNameOf(extra)};
      }
      properties.insert(property, extra);
      return;
    case X::optionalObject:
      // Never an error: a missing extra has no type name and so fails the match, and a value of
      // another type is dropped in the same way. The property is set in all cases, possibly to
      // null.
      properties.insert(property, isType(extra, route.objectType) ? extra : QVariant::fromValue(nullptr));
      return;
    case X::employee: {
      if (extra.metaType() == QMetaType::fromType<EmployeeModel>()) {
        properties.insert(property, extra);
        return;
      }
      // Opened by path alone: what the path tells, with the model's defaults
      // (a salesperson, active, invitation sent, no commission).
      EmployeeModel placeholder;
      for (const auto& [name, value] : params) {
        // Compares with the parameter's name in the pattern, without the colon. Opening
        // /employees/42 with no extra gives a model whose id is "42"; renaming the parameter in
        // the table would leave the id at its default.
        if (name == "employeeId") placeholder.id = value;
      }
      properties.insert(property, QVariant::fromValue(placeholder));
      return;
    }
  }
}

}  // namespace

// The id goes through pathSegment because a raw "/" in it would add a fourth segment, and the
// pattern /change-iou/redeem/:iouId has three.
std::string redeemIouLocation(std::string_view iouId) { return "/change-iou/redeem/" + pathSegment(iouId); }

std::span<const RouteDef> routeTable() { return kRoutes; }

std::string pathOf(std::string_view location) {
  // Cuts at whichever of "?" and "#" comes first; with neither, npos keeps the whole text.
  // "/invoices/7/?tab=1" becomes "/invoices/7/" here and loses its last slash below.
  const std::size_t cut = location.find_first_of("?#");
  std::string path(location.substr(0, cut));
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // An empty location, or one that is just a query such as "?a=1", stands for the root.
  if (path.empty()) path = "/";
  return path;
}

std::optional<RouteMatch> matchRoute(std::string_view path) {
  // A relative path is refused here because segmentsOf would split "login" and "/login" alike.
  if (path.empty() || path.front() != '/') return std::nullopt;
  // Literal segments are compared exactly as they arrive, case included and without
  // percent-decoding; just the parameters are decoded. The root has no segments and so matches "/"
  // without entering the inner loop.
  const std::vector<std::string_view> segments = segmentsOf(path);
  for (const RouteDef& route : kRoutes) {
    const std::vector<std::string_view> pattern = segmentsOf(route.pattern);
    // Equal counts are required, so order in the table matters just between patterns of the same
    // length: /invoices/new must come before /invoices/:id, while /customers/:customerId may come
    // before /customers.
    if (pattern.size() != segments.size()) continue;
    // Started afresh for each candidate, so parameters collected from a pattern that fails later
    // on are dropped with it.
    RouteMatch match{&route, {}};
    bool ok = true;
    for (std::size_t i = 0; i < pattern.size() && ok; ++i) {
      if (pattern[i].starts_with(':')) {
        // Refuses "/employees//activity", whose middle segment is empty, instead of opening the
        // screen with an empty id.
        ok = !segments[i].empty();
        if (ok) match.params.emplace_back(std::string(pattern[i].substr(1)), decoded(segments[i]));
      } else {
        ok = pattern[i] == segments[i];
      }
    }
    if (ok) return match;
  }
  return std::nullopt;
}

// Fills the properties in the order path parameters, fixed values, extra; a later source replaces
// an earlier one of the same name, so names within one route should differ.
ResolvedPage resolvePage(std::string_view location, const QVariant& extra) {
  ResolvedPage page;
  page.location = std::string(location);
  page.path = pathOf(location);
  const auto match = matchRoute(page.path);
  if (!match) {
    page.outcome = ResolvedPage::Outcome::notFound;
    return page;
  }
  const RouteDef& route = *match->route;
  page.route = &route;
  for (const auto& [name, value] : match->params) {
    // The invoice detail path /invoices/7 delivers "7" as invoiceId and sets no property called
    // id. Parameters without a rename keep their pattern name.
    const bool renamed = !route.renamedParam.empty() && name == route.renamedParam;
    page.properties.insert(renamed ? qs(route.renamedTo) : QString::fromStdString(name), QString::fromStdString(value));
  }
  for (const FixedProperty& fixed : route.fixed) {
    page.properties.insert(qs(fixed.name), fixed.isText ? QVariant(qs(fixed.text)) : QVariant(fixed.flag));
  }
  try {
    // Receives the parameters under their pattern names, not the renamed ones, because the
    // employee form looks up employeeId there.
    readExtra(route, extra, match->params, page.properties);
  } catch (const ExtraError& e) {
    page.outcome = ResolvedPage::Outcome::error;
    page.error = "route " + std::string(route.pattern) + ": " + e.message;
    // Drops the parameters, the fixed values and any fields read before the failure. The route
    // stays set, and chromePath stays empty because it is assigned further down.
    page.properties.clear();
    return page;
  }
  // For the activity of employee 42 this gives "/employees/42/activity", the actual path, where a
  // fixed entry would have to name one path for all employees.
  if (route.chromePath == "=") {
    page.chromePath = page.path;
  } else {
    page.chromePath = std::string(route.chromePath);
  }
  page.outcome = ResolvedPage::Outcome::screen;
  return page;
}

}  // namespace qiro::router

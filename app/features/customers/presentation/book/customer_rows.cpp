/*
 * Prepares customers for display and names the roles under which QML reads them. customerRowsOf
 * works out each text, colour and letter once, and CustomerRowModel's roles only hand those stored
 * values over. A change of currency or trust level therefore shows only after new rows are built
 * and delivered.
 */
#include "features/customers/presentation/book/customer_rows.h"

#include "features/customers/domain/credit_rules.h"

namespace qiro::customers {

std::vector<CustomerRow> customerRowsOf(const std::vector<CustomerModel>& customers,
                                        const std::function<QString(std::int64_t)>& money) {
  std::vector<CustomerRow> rows;
  rows.reserve(customers.size());
  for (const auto& c : customers) {
    // trustColourOf returns a view of a literal, so the pointer and the length from its two calls
    // belong together; the length is passed because a view doesn't promise a closing null.
    rows.push_back(CustomerRow{.id = c.id,
                               .name = QString::fromStdString(c.name),
                               .phone = QString::fromStdString(c.phone),
                               .debt = c.totalDebt,
                               .debtText = money(c.totalDebt),
                               .trustColour = QString::fromUtf8(trustColourOf(c.trustLevel).data(),
                                                                qsizetype(trustColourOf(c.trustLevel).size())),
                               .letter = QString::fromStdString(avatarLetterOf(c.name))});
  }
  return rows;
}

// The role names are what QML delegates bind to, so renaming one breaks them. hasDebt is false for
// a zero or negative debt. The last function gives the base each row's id.
CustomerRowModel::CustomerRowModel(QObject* parent)
    : WatchedListModel(
          {
              {"customerId", [](const CustomerRow& r) { return QVariant(QString::fromStdString(r.id)); }},
              {"name", [](const CustomerRow& r) { return QVariant(r.name); }},
              {"phone", [](const CustomerRow& r) { return QVariant(r.phone); }},
              {"hasDebt", [](const CustomerRow& r) { return QVariant(r.debt > 0); }},
              {"debtText", [](const CustomerRow& r) { return QVariant(r.debtText); }},
              {"trustColour", [](const CustomerRow& r) { return QVariant(r.trustColour); }},
              {"letter", [](const CustomerRow& r) { return QVariant(r.letter); }},
          },
          [](const CustomerRow& r) { return r.id; }, parent) {}

}  // namespace qiro::customers

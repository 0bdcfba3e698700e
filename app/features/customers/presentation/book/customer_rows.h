#pragma once
// The customer rows of the credit book and the customer list, as their list
// model shows them.
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/models/customer_model.h"
#include "core/storage/database/watched_list_model.h"

namespace qiro::customers {

struct CustomerRow {
  std::string id;
  QString name;
  QString phone;
  std::int64_t debt = 0;
  QString debtText;
  QString trustColour;
  QString letter;
  bool operator==(const CustomerRow&) const = default;
};

// Rows in the customers' order; `money` formats a debt.
std::vector<CustomerRow> customerRowsOf(const std::vector<CustomerModel>& customers,
                                        const std::function<QString(std::int64_t)>& money);

class CustomerRowModel : public WatchedListModel<CustomerRow> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Rows come from the customer screens' states.")

 public:
  explicit CustomerRowModel(QObject* parent = nullptr);
};

}  // namespace qiro::customers

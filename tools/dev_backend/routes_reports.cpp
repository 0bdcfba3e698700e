// The store's sales reports for the owner: one day, one month, one year
// (GET /reports/daily, /reports/monthly, /reports/yearly), computed from the
// store's sales with their lines and costs, its expenses and its refunds.
// Days are the backend's local calendar days. A sale that was refunded
// still counts in revenue; the refunds are reported beside it. A sale in
// another currency than the store's (one that settled such an invoice) is
// not the store's money: it and its refund stay out of every figure.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string_view>
#include <unordered_map>

#include "routes.h"

namespace qiro::devbackend {

// A store's dated sales with their lines and costs, its expenses and its
// refunds, as every report reads them.
struct ReportFigures {
  // A sale line as the best products count it: lines of one product (by
  // id, else by name) make one entry.
  struct Line {
    std::string key;
    std::string name;
    std::int64_t quantity;
    std::int64_t revenue;
  };
  struct Sale {
    std::int64_t at;
    std::int64_t total;
    money::Sum cost;  // of its goods, checked against the money bound
    std::vector<Line> lines;
  };
  std::vector<Sale> sales;
  std::vector<std::pair<std::int64_t, std::int64_t>> expenses;  // at, amount
  std::vector<std::pair<std::int64_t, std::int64_t>> refunds;   // at, amount
};

namespace reports_routes_detail {

// Local midnight of a calendar date (fields roll over as mktime does).
std::int64_t localMidnightMs(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_isdst = -1;
  return std::int64_t(std::mktime(&t)) * 1000;
}

std::tm localFields(std::int64_t ms) {
  const std::time_t seconds = std::time_t(ms / 1000);
  std::tm t{};
  localtime_r(&seconds, &t);
  return t;
}

struct Span {
  std::int64_t start;
  std::int64_t end;
  bool holds(std::int64_t at) const { return at >= start && at < end; }
};

// A number as the bodies hold it: an integer as it is, a real truncated,
// anything else 0.
std::int64_t numberValue(const Json& value) {
  if (!value.is_number()) return 0;
  if (value.is_number_unsigned()) {
    const auto u = value.get<std::uint64_t>();
    return u > std::uint64_t(INT64_MAX) ? INT64_MAX : std::int64_t(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  // A real is converted only within 64 bits; beyond, it is held at the end,
  // which no checked sum takes.
  const double d = std::trunc(value.get<double>());
  if (std::isnan(d)) return 0;
  if (d >= 9.2e18) return INT64_MAX;
  if (d <= -9.2e18) return INT64_MIN;
  return std::int64_t(d);
}

std::int64_t number(const Json& body, const char* key) {
  const auto found = body.find(key);
  return found == body.end() ? 0 : numberValue(*found);
}

// A text member, "" when absent, null or of another type.
std::string textOf(const Json& body, const char* key) {
  const auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Currency codes compare without regard to case ("eur" is "EUR").
bool sameCurrency(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::toupper(static_cast<unsigned char>(x)) ==
                                                std::toupper(static_cast<unsigned char>(y)); });
}

// A time as the bodies hold it: only a text is a time.
std::optional<std::int64_t> timeValue(const Json& value) {
  if (!value.is_string()) return std::nullopt;
  return parseIsoTime(value.get<std::string>());
}

// The mark of a store's records the figures are read from: it changes with
// every record of those collections saved, deleted or removed.
std::string figuresMark(State& st, const std::string& store) {
  std::string mark;
  SQLite::Statement q(st.db(), "SELECT COUNT(*), COALESCE(MAX(updated_at), 0) FROM records WHERE collection = ? AND store_id = ?");
  for (const char* collection : {"products", "sales", "expenses", "refunds"}) {
    q.reset();
    q.bind(1, collection);
    q.bind(2, store);
    q.executeStep();
    mark += std::to_string(q.getColumn(0).getInt64()) + ':' + std::to_string(q.getColumn(1).getInt64()) + ';';
  }
  return mark;
}

// A store's live records of `collection` in change order, each as the array
// of its body's members at `paths` (null where absent): SQLite picks them out
// of the stored text, so that only they are decoded here (the whole bodies
// of a large store took seconds to decode for each report).
template <typename OnRow>
void readMembers(State& st, const char* collection, const std::string& store, const char* paths, OnRow onRow) {
  SQLite::Statement q(st.db(), std::string("SELECT json_extract(body, ") + paths +
                                   ") FROM records WHERE collection = ? AND store_id = ? AND deleted = 0 "
                                   "ORDER BY updated_at, id");
  q.bind(1, collection);
  q.bind(2, store);
  while (q.executeStep()) onRow(Json::parse(q.getColumn(0).getString()));
}

ReportFigures readFigures(State& st, const std::string& store) {
  ReportFigures f;
  std::unordered_map<std::string, std::int64_t> productCosts;
  SQLite::Statement products(st.db(),
                             "SELECT id, json_extract(body, '$.isActive', '$.costPrice') FROM records "
                             "WHERE collection = 'products' AND store_id = ? AND deleted = 0");
  products.bind(1, store);
  while (products.executeStep()) {
    const Json members = Json::parse(products.getColumn(1).getString());
    // Inactive only when the member is the boolean false.
    if (!members[0].is_boolean() || members[0].get<bool>()) {
      productCosts[products.getColumn(0).getString()] = numberValue(members[1]);
    }
  }
  // The sales in another currency (by record id), which their refunds name.
  const auto row = st.store(store);
  const std::string currency = row ? trimmed(row->currency) : std::string();
  std::set<std::string> foreignSales;
  SQLite::Statement foreign(st.db(),
                            "SELECT id FROM records WHERE collection = 'sales' AND store_id = ? AND deleted = 0 "
                            "AND TRIM(COALESCE(json_extract(body, '$.currency'), '')) <> '' "
                            "AND UPPER(TRIM(json_extract(body, '$.currency'))) <> UPPER(?)");
  foreign.bind(1, store);
  foreign.bind(2, currency);
  while (foreign.executeStep()) foreignSales.insert(foreign.getColumn(0).getString());
  readMembers(st, "sales", store, "'$.recordedAt', '$.grandTotal', '$.items', '$.currency'", [&](const Json& members) {
    const std::string own = members[3].is_string() ? trimmed(members[3].get<std::string>()) : std::string();
    if (!own.empty() && !sameCurrency(own, currency)) return;
    const auto at = timeValue(members[0]);
    if (!at) return;
    ReportFigures::Sale sale{*at, numberValue(members[1]), money::Sum(), {}};
    if (!members[2].is_array()) {
      f.sales.push_back(std::move(sale));
      return;
    }
    sale.lines.reserve(members[2].size());
    for (const Json& item : members[2]) {
      std::int64_t unit = number(item, "costPrice");
      std::string id = textOf(item, "productId");
      if (unit < 1) {
        const auto found = productCosts.find(id);
        unit = found == productCosts.end() ? 0 : found->second;
      }
      const std::int64_t quantity = number(item, "quantity");
      sale.cost.addProduct(unit, quantity);
      if (id.empty()) id = textOf(item, "storeServiceId");
      std::string name = textOf(item, "productName");
      std::string key = !id.empty() ? "id:" + id : "name:" + name;
      sale.lines.push_back({std::move(key), std::move(name), quantity, number(item, "totalPrice")});
    }
    f.sales.push_back(std::move(sale));
  });
  readMembers(st, "expenses", store, "'$.expenseDate', '$.amount'", [&](const Json& members) {
    if (const auto at = timeValue(members[0])) f.expenses.emplace_back(*at, numberValue(members[1]));
  });
  readMembers(st, "refunds", store, "'$.refundedAt', '$.amount', '$.saleId'", [&](const Json& members) {
    if (members[2].is_string() && foreignSales.contains(members[2].get<std::string>())) return;
    if (const auto at = timeValue(members[0])) f.refunds.emplace_back(*at, numberValue(members[1]));
  });
  return f;
}

// The figures of a store, read again only when its records have changed
// since the last report (a day, a month and a year are asked together).
std::shared_ptr<const ReportFigures> figuresOf(State& st, const std::string& store) {
  std::string mark = figuresMark(st, store);
  State::KeptFigures& kept = st.reportFigures()[store];
  if (kept.figures && kept.mark == mark) return kept.figures;
  const auto started = std::chrono::steady_clock::now();
  kept.figures = std::make_shared<const ReportFigures>(readFigures(st, store));
  kept.mark = std::move(mark);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  st.log("[reports] read " + std::to_string(kept.figures->sales.size()) + " sales of store " + store + " in " +
         std::to_string(took.count()) + " ms");
  return kept.figures;
}

// Revenue, profit, count, expenses, refunds and refund count of a span, and
// its five best products by line revenue.
// Every sum is checked against the money bound: one past it refuses the
// report (422 AMOUNT_OUT_OF_RANGE) rather than send a wrapped figure.
Json totalsOf(const ReportFigures& f, const Span& span) {
  money::Sum revenue, profit, expenses, refunds;
  std::int64_t count = 0, refundCount = 0;
  struct Entry {
    const std::string* name;
    money::Sum quantity;
    money::Sum revenue;
  };
  std::vector<Entry> entries;  // in the order first met
  std::unordered_map<std::string_view, std::size_t> entryOf;
  for (const auto& s : f.sales) {
    if (!span.holds(s.at)) continue;
    revenue += s.total;
    profit += s.total;
    profit -= s.cost.ok() ? *s.cost.value() : money::kMaxAmount + 1;  // a cost past the bound fails the profit
    ++count;
    for (const ReportFigures::Line& line : s.lines) {
      const auto [found, added] = entryOf.try_emplace(line.key, entries.size());
      if (added) entries.push_back({&line.name, money::Sum(), money::Sum()});
      entries[found->second].quantity += line.quantity;
      entries[found->second].revenue += line.revenue;
    }
  }
  for (const auto& [at, amount] : f.expenses) {
    if (span.holds(at)) expenses += amount;
  }
  for (const auto& [at, amount] : f.refunds) {
    if (!span.holds(at)) continue;
    refunds += amount;
    ++refundCount;
  }
  struct Ranked {
    const std::string* name;
    std::int64_t quantity;
    std::int64_t revenue;
  };
  std::vector<Ranked> checked;
  checked.reserve(entries.size());
  for (const Entry& e : entries) {
    checked.push_back({e.name, summed(e.quantity, "the quantity of " + *e.name),
                       summed(e.revenue, "the revenue of " + *e.name)});
  }
  std::stable_sort(checked.begin(), checked.end(),
                   [](const Ranked& a, const Ranked& b) { return a.revenue > b.revenue; });
  if (checked.size() > 5) checked.resize(5);
  Json ranked = Json::array();
  for (const Ranked& e : checked) {
    ranked.push_back(Json{{"name", *e.name}, {"quantity", e.quantity}, {"revenue", e.revenue}});
  }
  const std::int64_t totalProfit = summed(profit, "the profit");
  const std::int64_t totalExpenses = summed(expenses, "the expenses");
  money::Sum net(totalProfit);
  net -= totalExpenses;
  return Json{{"totalRevenue", summed(revenue, "the revenue")},
              {"totalProfit", totalProfit},
              {"transactionCount", count},
              {"totalExpenses", totalExpenses},
              {"totalRefunds", summed(refunds, "the refunds")},
              {"refundCount", refundCount},
              {"netProfit", summed(net, "the net profit")},
              {"topProducts", ranked}};
}

std::string query(Ctx& c, const char* name) {
  if (!c.req.has_param(name) || c.req.get_param_value(name).empty()) {
    throw ApiError(400, "INVALID_QUERY", std::string(name) + " is required", {{"field", name}});
  }
  return c.req.get_param_value(name);
}

int integerQuery(Ctx& c, const char* name, int low, int high) {
  const std::string text = query(c, name);
  static const std::regex digits("[0-9]{1,4}");
  if (!std::regex_match(text, digits) || std::stoi(text) < low || std::stoi(text) > high) {
    throw ApiError(400, "INVALID_QUERY", std::string(name) + " must be a number from " + std::to_string(low) +
                                             " to " + std::to_string(high),
                   {{"field", name}});
  }
  return std::stoi(text);
}

// The store of the query, which only its owner may read.
std::string ownedStore(Ctx& c) {
  const std::string store = query(c, "storeId");
  requireStore(c, store, permission::kOwner);
  return store;
}

Reply dailyReport(Ctx& c) {
  const std::string store = ownedStore(c);
  const std::string date = query(c, "date");
  static const std::regex shape("([0-9]{1,4})-([0-9]{2})-([0-9]{2})");
  std::smatch m;
  if (!std::regex_match(date, m, shape)) {
    throw ApiError(400, "INVALID_QUERY", "date must be year-month-day", {{"field", "date"}});
  }
  const int year = std::stoi(m[1]), month = std::stoi(m[2]), day = std::stoi(m[3]);
  const std::int64_t start = localMidnightMs(year, month, day);
  const std::tm check = localFields(start);
  if (year < 1970 || check.tm_year + 1900 != year || check.tm_mon + 1 != month || check.tm_mday != day) {
    throw ApiError(400, "INVALID_QUERY", "date is not a calendar date", {{"field", "date"}});
  }
  const Span span{start, localMidnightMs(year, month, day + 1)};
  const std::shared_ptr<const ReportFigures> kept = figuresOf(c.state, store);
  const ReportFigures& f = *kept;
  Json report = totalsOf(f, span);
  report.erase("netProfit");
  Json hours = Json::array();
  std::vector<money::Sum> byHour(24);
  for (const auto& s : f.sales) {
    if (span.holds(s.at)) byHour[std::size_t(localFields(s.at).tm_hour)] += s.total;
  }
  for (const money::Sum& v : byHour) hours.push_back(summed(v, "an hour's revenue"));
  report["salesByHour"] = std::move(hours);
  return ok(std::move(report));
}

Reply monthlyReport(Ctx& c) {
  const std::string store = ownedStore(c);
  const int year = integerQuery(c, "year", 1970, 9999);
  const int month = integerQuery(c, "month", 1, 12);
  const Span span{localMidnightMs(year, month, 1), localMidnightMs(year, month + 1, 1)};
  const std::shared_ptr<const ReportFigures> kept = figuresOf(c.state, store);
  const ReportFigures& f = *kept;
  Json report = totalsOf(f, span);
  report.erase("transactionCount");
  const int days = localFields(localMidnightMs(year, month + 1, 0)).tm_mday;
  std::vector<money::Sum> byDay(static_cast<std::size_t>(days));
  for (const auto& s : f.sales) {
    if (span.holds(s.at)) byDay[std::size_t(localFields(s.at).tm_mday - 1)] += s.total;
  }
  Json daily = Json::array();
  for (const money::Sum& v : byDay) daily.push_back(summed(v, "a day's revenue"));
  report["dailyRevenue"] = std::move(daily);
  return ok(std::move(report));
}

Reply yearlyReport(Ctx& c) {
  const std::string store = ownedStore(c);
  const int year = integerQuery(c, "year", 1971, 9999);
  const Span span{localMidnightMs(year, 1, 1), localMidnightMs(year + 1, 1, 1)};
  const Span previous{localMidnightMs(year - 1, 1, 1), span.start};
  const std::shared_ptr<const ReportFigures> kept = figuresOf(c.state, store);
  const ReportFigures& f = *kept;
  const Json totals = totalsOf(f, span);
  std::vector<money::Sum> months(12);
  std::int64_t monthStarts[13];
  for (int m = 0; m < 13; ++m) monthStarts[m] = localMidnightMs(year, m + 1, 1);
  money::Sum lastYearSum;
  for (const auto& s : f.sales) {
    if (previous.holds(s.at)) lastYearSum += s.total;
    if (!span.holds(s.at)) continue;
    // The local month whose first midnight is the last one at or before the sale.
    const std::int64_t* next = std::upper_bound(monthStarts, monthStarts + 13, s.at);
    months[std::size_t(next - monthStarts - 1)] += s.total;
  }
  std::vector<std::int64_t> byMonth;
  for (const money::Sum& v : months) byMonth.push_back(summed(v, "a month's revenue"));
  const std::int64_t lastYear = summed(lastYearSum, "last year's revenue");
  int best = 1;
  std::int64_t bestRevenue = 0;
  for (int i = 0; i < 12; ++i) {
    if (byMonth[std::size_t(i)] > bestRevenue) {
      bestRevenue = byMonth[std::size_t(i)];
      best = i + 1;
    }
  }
  const std::int64_t revenue = totals["totalRevenue"].get<std::int64_t>();
  const std::int64_t growth =
      lastYear > 0 ? std::int64_t(std::round((double(revenue) - double(lastYear)) / double(lastYear) * 100.0))
                   : (revenue > 0 ? 100 : 0);
  return ok(Json{{"totalRevenue", revenue},
                 {"totalProfit", totals["totalProfit"]},
                 {"totalExpenses", totals["totalExpenses"]},
                 {"netProfit", totals["netProfit"]},
                 {"monthlyRevenue", byMonth},
                 {"yearOverYear", growth},
                 {"bestMonth", best}});
}

constexpr Route kReportRoutes[] = {
    {"GET", "/reports/daily", Access::Account, dailyReport},
    {"GET", "/reports/monthly", Access::Account, monthlyReport},
    {"GET", "/reports/yearly", Access::Account, yearlyReport},
};

}  // namespace reports_routes_detail

std::span<const Route> reportRoutes() { return reports_routes_detail::kReportRoutes; }

}  // namespace qiro::devbackend

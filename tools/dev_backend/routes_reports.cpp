// The store's sales reports for the owner: one day, one month, one year
// (GET /reports/daily, /reports/monthly, /reports/yearly), computed from the
// store's sales with their lines and costs, its expenses and its refunds.
// Days are the backend's local calendar days. A sale that was refunded
// still counts in revenue; the refunds are reported beside it.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <regex>

#include "routes.h"

namespace qiro::devbackend {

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

std::int64_t number(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_number()) return 0;
  return found->is_number_integer() ? found->get<std::int64_t>() : std::int64_t(found->get<double>());
}

// A text member, "" when absent, null or of another type.
std::string textOf(const Json& body, const char* key) {
  const auto found = body.find(key);
  return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::optional<std::int64_t> timeOf(const Json& body, const char* key) {
  const auto found = body.find(key);
  if (found == body.end() || !found->is_string()) return std::nullopt;
  return parseIsoTime(found->get<std::string>());
}

struct StoreFigures {
  struct Sale {
    std::int64_t at;
    std::int64_t total;
    std::int64_t cost;
    Json items;
  };
  std::vector<Sale> sales;
  std::vector<std::pair<std::int64_t, std::int64_t>> expenses;  // at, amount
  std::vector<std::pair<std::int64_t, std::int64_t>> refunds;   // at, amount
};

StoreFigures figuresOf(State& st, const std::string& store) {
  StoreFigures f;
  std::map<std::string, std::int64_t> productCosts;
  for (const Record& p : st.records("products", store, std::nullopt, false)) {
    const auto active = p.body.find("isActive");
    if (active == p.body.end() || !active->is_boolean() || active->get<bool>()) {
      productCosts[p.id] = number(p.body, "costPrice");
    }
  }
  for (const Record& s : st.records("sales", store, std::nullopt, false)) {
    const auto at = timeOf(s.body, "recordedAt");
    if (!at) continue;
    std::int64_t cost = 0;
    const Json items = s.body.contains("items") && s.body["items"].is_array() ? s.body["items"] : Json::array();
    for (const Json& item : items) {
      std::int64_t unit = number(item, "costPrice");
      if (unit < 1) {
        const auto found = productCosts.find(textOf(item, "productId"));
        unit = found == productCosts.end() ? 0 : found->second;
      }
      cost += unit * number(item, "quantity");
    }
    f.sales.push_back({*at, number(s.body, "grandTotal"), cost, items});
  }
  for (const Record& e : st.records("expenses", store, std::nullopt, false)) {
    if (const auto at = timeOf(e.body, "expenseDate")) f.expenses.emplace_back(*at, number(e.body, "amount"));
  }
  for (const Record& r : st.records("refunds", store, std::nullopt, false)) {
    if (const auto at = timeOf(r.body, "refundedAt")) f.refunds.emplace_back(*at, number(r.body, "amount"));
  }
  return f;
}

// Revenue, profit, count, expenses, refunds and refund count of a span, and
// its five best products by line revenue.
Json totalsOf(const StoreFigures& f, const Span& span) {
  std::int64_t revenue = 0, profit = 0, count = 0, expenses = 0, refunds = 0, refundCount = 0;
  std::vector<std::string> order;
  std::map<std::string, Json> products;
  for (const auto& s : f.sales) {
    if (!span.holds(s.at)) continue;
    revenue += s.total;
    profit += s.total - s.cost;
    ++count;
    for (const Json& item : s.items) {
      // Lines of one product (by id, else by name) make one entry.
      std::string id = textOf(item, "productId");
      if (id.empty()) id = textOf(item, "storeServiceId");
      const std::string key = !id.empty() ? "id:" + id : "name:" + textOf(item, "productName");
      auto found = products.find(key);
      if (found == products.end()) {
        order.push_back(key);
        products[key] = Json{{"name", textOf(item, "productName")}, {"quantity", 0}, {"revenue", 0}};
        found = products.find(key);
      }
      found->second["quantity"] = found->second["quantity"].get<std::int64_t>() + number(item, "quantity");
      found->second["revenue"] = found->second["revenue"].get<std::int64_t>() + number(item, "totalPrice");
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
  std::vector<Json> ranked;
  for (const std::string& key : order) ranked.push_back(products[key]);
  std::stable_sort(ranked.begin(), ranked.end(), [](const Json& a, const Json& b) {
    return a["revenue"].get<std::int64_t>() > b["revenue"].get<std::int64_t>();
  });
  if (ranked.size() > 5) ranked.resize(5);
  return Json{{"totalRevenue", revenue}, {"totalProfit", profit},     {"transactionCount", count},
              {"totalExpenses", expenses}, {"totalRefunds", refunds}, {"refundCount", refundCount},
              {"netProfit", profit - expenses}, {"topProducts", ranked}};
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
  const StoreFigures f = figuresOf(c.state, store);
  Json report = totalsOf(f, span);
  report.erase("netProfit");
  Json hours = Json::array();
  std::vector<std::int64_t> byHour(24, 0);
  for (const auto& s : f.sales) {
    if (span.holds(s.at)) byHour[std::size_t(localFields(s.at).tm_hour)] += s.total;
  }
  for (std::int64_t v : byHour) hours.push_back(v);
  report["salesByHour"] = std::move(hours);
  return ok(std::move(report));
}

Reply monthlyReport(Ctx& c) {
  const std::string store = ownedStore(c);
  const int year = integerQuery(c, "year", 1970, 9999);
  const int month = integerQuery(c, "month", 1, 12);
  const Span span{localMidnightMs(year, month, 1), localMidnightMs(year, month + 1, 1)};
  const StoreFigures f = figuresOf(c.state, store);
  Json report = totalsOf(f, span);
  report.erase("transactionCount");
  const int days = localFields(localMidnightMs(year, month + 1, 0)).tm_mday;
  std::vector<std::int64_t> byDay(std::size_t(days), 0);
  for (const auto& s : f.sales) {
    if (span.holds(s.at)) byDay[std::size_t(localFields(s.at).tm_mday - 1)] += s.total;
  }
  report["dailyRevenue"] = byDay;
  return ok(std::move(report));
}

Reply yearlyReport(Ctx& c) {
  const std::string store = ownedStore(c);
  const int year = integerQuery(c, "year", 1971, 9999);
  const Span span{localMidnightMs(year, 1, 1), localMidnightMs(year + 1, 1, 1)};
  const Span previous{localMidnightMs(year - 1, 1, 1), span.start};
  const StoreFigures f = figuresOf(c.state, store);
  const Json totals = totalsOf(f, span);
  std::vector<std::int64_t> byMonth(12, 0);
  std::int64_t lastYear = 0;
  for (const auto& s : f.sales) {
    if (previous.holds(s.at)) lastYear += s.total;
    if (span.holds(s.at)) byMonth[std::size_t(localFields(s.at).tm_mon)] += s.total;
  }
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

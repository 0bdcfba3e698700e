/*
 * Asks the backend for a day's, month's or year's report and turns each outcome into an
 * either-value. The three public calls build their query and share fetch, which sends it and has
 * readReportBody sort refusals from reports. A transport error, a refusal and a malformed body all
 * end on the left, so callers have one failure path.
 */
#include "features/reports/data/report_repository.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "core/error/api_exception.h"
#include "core/network/api_client.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/utils/errors.h"
#include "core/utils/task.h"

namespace qiro::reports {

// Converts to local time first, so an instant near midnight is named by the device's calendar day.
std::string reportDate(const DateTime& day) {
  const DateTime::Parts p = day.toLocal().parts();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%d-%02d-%02d", p.year, p.month, p.day);
  return buffer;
}

Either<Report> readReportBody(const Json& body) {
  if (!body.is_object()) throw TypeError("the report answer is not an object");
  const auto success = body.find("success");
  // Nothing but a boolean false is a refusal; a missing `success`, or one of another type, goes on
  // to the data.
  if (success != body.end() && success->is_boolean() && !success->get<bool>()) {
    const auto error = body.find("error");
    if (error == body.end() || error->is_null()) return left("API Error");
    if (!error->is_object()) throw TypeError("the refusal's error is not an object");
    const auto message = error->find("message");
    if (message == error->end() || message->is_null()) return left("API Error");
    if (!message->is_string()) throw TypeError("the refusal's message is not a text");
    return left(message->get<std::string>());
  }
  const auto data = body.find("data");
  // A `data` of null counts as present and throws; the body itself is used only when the key is
  // missing.
  if (data != body.end()) {
    if (!data->is_object()) throw TypeError("the report's data is not an object");
    return Report{*data};
  }
  return Report{body};
}

ReportRepository::ReportRepository(ApiClient& api) : api_(api) {}

// Plain calls (not coroutines): the query is built here and moved into fetch.
Task<Either<Report>> ReportRepository::getDailyReport(std::string storeId, std::string date) {
  QueryParams query{{"storeId", std::move(storeId)}, {"date", std::move(date)}};
  return fetch("/reports/daily", std::move(query));
}

Task<Either<Report>> ReportRepository::getMonthlyReport(std::string storeId, int year, int month) {
  QueryParams query{{"storeId", std::move(storeId)}, {"year", std::to_string(year)}, {"month", std::to_string(month)}};
  return fetch("/reports/monthly", std::move(query));
}

Task<Either<Report>> ReportRepository::getYearlyReport(std::string storeId, int year) {
  QueryParams query{{"storeId", std::move(storeId)}, {"year", std::to_string(year)}};
  return fetch("/reports/yearly", std::move(query));
}

// Takes path and query by value, because a coroutine may outlive the caller's arguments while it
// waits.
Task<Either<Report>> ReportRepository::fetch(std::string path, std::vector<std::pair<std::string, std::string>> query) {
  const HttpResult result = co_await api_.http().get(std::move(path), std::move(query));
  if (!result) co_return left(ApiException::safeMessage(result.error()));
  // The TypeErrors of readReportBody are caught here and become a left text like any transport
  // error.
  try {
    Either<Report> read = readReportBody(result->data);
    co_return read;
  } catch (const std::exception& e) {
    co_return left(ApiException::safeMessage(e));
  }
}

}  // namespace qiro::reports

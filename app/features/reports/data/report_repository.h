#pragma once
// The backend's ready-made sales reports of one store: one day, one
// calendar month, one calendar year. Each call is one GET and answers an
// either-value: the report object on the right, a user-facing text on the
// left (the server's own refusal message, "API Error" for a refusal without
// one, else the bilingual text of whatever failed). Nothing is thrown,
// retried or kept.
#include <string>

#include "core/error/either.h"
#include "core/utils/date_time.h"
#include "core/utils/json.h"
#include "core/utils/task_fwd.h"

namespace qiro {

class ApiClient;

namespace reports {

// A report object as the server sent it (text keys to any JSON value).
struct Report {
  Json values = Json::object();
};

// The day as the daily report asks for it: year unpadded, month and day on
// two digits ("2024-03-07"), the local calendar date of `day`.
std::string reportDate(const DateTime& day);

// How an answer body reads: a refusal (`success` exactly false) on the left,
// else the object under `data` when there is one, else the body. A body or
// `data` that is no object, or a refusal message that is no text, throws
// TypeError.
Either<Report> readReportBody(const Json& body);

class ReportRepository {
 public:
  explicit ReportRepository(ApiClient& api);

  // GET /reports/daily?storeId=&date=
  Task<Either<Report>> getDailyReport(std::string storeId, std::string date);
  // GET /reports/monthly?storeId=&year=&month=
  Task<Either<Report>> getMonthlyReport(std::string storeId, int year, int month);
  // GET /reports/yearly?storeId=&year=
  Task<Either<Report>> getYearlyReport(std::string storeId, int year);

 private:
  Task<Either<Report>> fetch(std::string path, std::vector<std::pair<std::string, std::string>> query);

  ApiClient& api_;
};

}  // namespace reports
}  // namespace qiro

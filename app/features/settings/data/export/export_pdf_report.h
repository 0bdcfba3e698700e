#pragma once
// The PDF report of an account data export: A4 portrait, 28-point margins
// left and right and 32 top and bottom, the bundled Noto Sans; a title row
// with the application's icon, the generation time, then each of the ten
// tables under its title and row count, as a grid whose header row repeats
// on every page it continues on, or "None" when it has no rows. From the
// second page a running header; on every page "Page n of N".
//
// Money is written in the currency of the row's own store when the row
// names one (`storeId`) whose currency the answer's stores give, else in the
// current store's: an account's stores may use different currencies. A row
// taller than a page continues on the next one; no text is cut.
#include <QMetaType>
#include <QString>

#include <functional>
#include <string>

#include "core/error/result.h"
#include "core/utils/json.h"
#include "core/utils/language.h"
#include "core/utils/task_fwd.h"
#include "features/settings/data/export/data_export_service.h"

namespace qiro::settings {

struct ExportReportOptions {
  std::string currencyCode;  // the current store's; XAF when empty or unknown
  QString iconPath;          // the launcher icon; no logo when it cannot be read
};

Result<ExportBytes> buildExportPdf(const Json& answer, Language language, const ExportReportOptions& options);

// The launcher icon of the bundle (data/assets/launcher/icon.png beside the
// executable).
QString bundledLauncherIcon();

// What the settings hub hands to the export screen as the route's extra:
// makes the PDF report of an answer.
struct ExportPdfBuilder {
  std::function<Task<Result<ExportBytes>>(Json answer, Language language)> build;
};

// The hub's builder: the report in `currencyCode` (the current store's when
// the hub opened the screen) with the bundled icon.
ExportPdfBuilder reportBuilderFor(std::string currencyCode);

}  // namespace qiro::settings

Q_DECLARE_METATYPE(qiro::settings::ExportPdfBuilder)

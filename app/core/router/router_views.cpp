/*
 * Answers the router views with values worked out elsewhere: the width rule comes from the
 * router's breakpoint, glyph text from the design code and the legal texts from the legal
 * documents. Document and language names arrive from QML as strings and become enums before the
 * lookup.
 */
#include "core/router/router_views.h"

#include "core/design/icons.h"
#include "core/router/legal_texts.h"
#include "core/router/router.h"
#include "core/router/router_texts.h"
#include "core/utils/bootstrap_strings.h"

namespace qiro::router {

// At 1000 px with a maxWidth of 640 each side gets (1000 - 640) / 2 = 180. A 900 px window with a
// maxWidth of 950 is wide but has no room to share out, so the second test keeps the inset from
// going negative.
double centeredInset(double windowWidth, double maxWidth, double phone) {
  if (isWide(windowWidth) && windowWidth > maxWidth) return (windowWidth - maxWidth) / 2;
  return phone;
}

qreal RouterViews::wideBreakpoint() { return kWideBreakpoint; }

// The qualifier reaches the free function; a bare isWide here would be this member calling itself.
bool RouterViews::isWide(qreal windowWidth) { return router::isWide(windowWidth); }

QString RouterViews::friendlyError() {
  return QString::fromStdString(BootstrapStrings::forDevice().somethingWentWrong());
}

QString RouterViews::errorOutlineGlyph() { return design::glyphText(0xE001); }

QString RouterViews::errorGlyph() { return design::glyphText(0xE000); }

QVariantMap RouterViews::legalDocument(const QString& document, const QString& languageCode) {
  const auto kind = legalDocumentKind(document.toStdString());
  // An unknown document name ends here, before kind is dereferenced.
  if (!kind) return {};
  const Language language = languageCode == QLatin1String("fr") ? Language::french : Language::english;
  const LegalDocument doc = router::legalDocument(*kind, language);
  auto qs = [](std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); };
  return {{QStringLiteral("title"), qs(doc.title)},
          {QStringLiteral("lastUpdated"), qs(doc.lastUpdated)},
          {QStringLiteral("lastUpdatedLine"),
           l10n::featureText(kRouterTexts, "routerLegalLastUpdated", language).arg(qs(doc.lastUpdated))},
          {QStringLiteral("body"), qs(doc.body)}};
}

}  // namespace qiro::router

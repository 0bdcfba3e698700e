#include "features/auth/presentation/welcome/url_launcher.h"

#include <QDesktopServices>
#include <QString>

#include <memory>

#include "core/di/service_registry.h"

namespace qiro::auth {

bool DesktopUrlLauncher::canLaunch(const QUrl& url) const {
  return url.isValid() && url.scheme() == QStringLiteral("https") && !url.host().isEmpty();
}

bool DesktopUrlLauncher::launchExternal(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlLauncher& urlLauncher() {
  return ServiceRegistry::current().findOrProvide<UrlLauncher>(
      [] { return std::unique_ptr<UrlLauncher>(std::make_unique<DesktopUrlLauncher>()); });
}

std::optional<QUrl> whatsAppChatLink(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return QUrl(QStringLiteral("https://wa.me/") + QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size())));
}

}  // namespace qiro::auth

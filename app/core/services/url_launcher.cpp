/*
 * Builds WhatsApp links and hands URLs to the platform's default handler. The two link builders
 * treat a number differently: the chat link rejects it at the first character that is not a digit,
 * while the message link drops such characters and keeps the rest. The message passes through the
 * component encoder before it joins the link.
 */
#include "core/services/url_launcher.h"

#include <QDesktopServices>
#include <QString>

#include <QByteArray>

#include <memory>
#include <string>

#include "core/di/service_registry.h"

namespace qiro {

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

std::string encodeUriComponent(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned, so the shift below yields an index from 0 to 15 even for bytes above 0x7F: "é" is
    // C3 A9 in UTF-8 and becomes %C3%A9.
    const auto b = static_cast<unsigned char>(c);
    const bool kept = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                      std::string_view("-_.!~*'()").find(c) != std::string_view::npos;
    if (kept) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0x0F]);
    }
  }
  return out;
}

QUrl whatsAppMessageLink(std::string_view number, std::string_view message) {
  std::string link = "https://wa.me/";
  for (const char c : number) {
    // "+237 699-00" leaves 23769900.
    if (c >= '0' && c <= '9') link.push_back(c);
  }
  link += "?text=" + encodeUriComponent(message);
  // Already encoded: taken as it is, so the text reaches the launcher unchanged.
  return QUrl::fromEncoded(QByteArray::fromStdString(link), QUrl::StrictMode);
}

}  // namespace qiro

#pragma once
// Opening links in another application (the support chat and customer
// answers on WhatsApp). The desktop asks the platform to open the link with
// its default handler; tests put a RecordingUrlLauncher in force with
// ScopedService<UrlLauncher>.
#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qiro {

class UrlLauncher {
 public:
  virtual ~UrlLauncher() = default;
  // Whether the platform has something to open `url` with.
  virtual bool canLaunch(const QUrl& url) const = 0;
  // Opens `url` outside the application; false when that failed.
  virtual bool launchExternal(const QUrl& url) = 0;
};

// The desktop: https links through the platform's default handler.
class DesktopUrlLauncher final : public UrlLauncher {
 public:
  bool canLaunch(const QUrl& url) const override;
  bool launchExternal(const QUrl& url) override;
};

// Keeps what it was asked to open; `launchable` answers canLaunch.
class RecordingUrlLauncher final : public UrlLauncher {
 public:
  bool canLaunch(const QUrl&) const override { return launchable; }
  bool launchExternal(const QUrl& url) override {
    launched.push_back(url);
    return true;
  }
  bool launchable = true;
  std::vector<QUrl> launched;
};

// The launcher in force: a test's, else the registry's desktop launcher.
UrlLauncher& urlLauncher();

// The click-to-chat link of a WhatsApp number (international digits, no plus
// sign): https://wa.me/<digits>. Nothing for an empty number or one holding
// anything but digits.
std::optional<QUrl> whatsAppChatLink(std::string_view digits);

// `text` percent-encoded as a URI component: UTF-8, every byte escaped but
// ASCII letters, digits and - _ . ! ~ * ' ( ); a space gives %20.
std::string encodeUriComponent(std::string_view text);

// The click-to-chat link carrying `message` in its `text` parameter, to the
// digits of `number` (every other character dropped), or without a
// recipient when it holds none: https://wa.me/237699000000?text=Hello%20you
// or https://wa.me/?text=Hello%20you.
QUrl whatsAppMessageLink(std::string_view number, std::string_view message);

}  // namespace qiro

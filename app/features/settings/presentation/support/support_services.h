#pragma once
// What the support screens' state classes work with, found once when a
// state class is created: the HTTP client and the language state. Tests hand
// in their own; a view shown without services gets nulls, and every request
// then ends as a failure would (nothing shown, nothing sent).
#include <string>

#include "core/utils/language.h"

namespace qiro {
class HttpClient;
class LocaleCubit;
class Navigator;
}  // namespace qiro

namespace qiro::settings {

struct SupportServices {
  HttpClient* http = nullptr;
  LocaleCubit* locale = nullptr;

  Language language() const;
  // The registry's services (a test's ScopedService first, else the service
  // locator's singletons); null for what neither has.
  static SupportServices inForce();
};

// The navigator in force; null when there is none (a view shown on its own).
Navigator* supportNavigator();

// The chat route of a ticket.
std::string supportChatLocation(const std::string& ticketId);

}  // namespace qiro::settings

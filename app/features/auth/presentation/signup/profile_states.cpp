/*
 * Holds the text typed on two sign-up pages and carries it forward. next and proceed check
 * validity themselves, then push the following page with a map of what has been collected so far,
 * so a key dropped from a map does not reach the page it opens.
 */
#include "features/auth/presentation/signup/profile_states.h"

#include <QVariantMap>

#include "core/design/haptics.h"
#include "features/auth/presentation/signup/signup_navigation.h"
#include "features/auth/presentation/signup/signup_rules.h"

namespace qiro::auth {

void NameState::setName(const QString& name) {
  if (name == name_) return;
  name_ = name;
  emit changed();
}

bool NameState::isValid() const { return signup::isValidName(name_); }

void NameState::next() {
  if (!isValid()) return;
  QVariantMap extra;
  extra.insert(QStringLiteral("setupToken"), setupToken_);
  extra.insert(QStringLiteral("name"), name_.trimmed());
  signup::pushPage(QStringLiteral("/signup/email"), extra);
}

void NameState::back() { signup::popPage(); }

void EmailState::setEmail(const QString& email) {
  if (email == email_) return;
  email_ = email;
  emit changed();
}

bool EmailState::isValid() const { return signup::isValidEmail(email_); }

void EmailState::proceed() {
  if (!isValid()) return;
  design::haptics().perform(design::HapticKind::medium);
  QVariantMap extra;
  extra.insert(QStringLiteral("setupToken"), setupToken_);
  // Not trimmed again, as NameState has already sent it trimmed.
  extra.insert(QStringLiteral("name"), name_);
  // Text of spaces only counts as blank. The key is still inserted then, with a value that QML
  // reads as null and not as undefined.
  extra.insert(QStringLiteral("email"), hasText() ? QVariant(email_.trimmed()) : QVariant::fromValue(nullptr));
  signup::pushPage(QStringLiteral("/signup/store-type"), extra);
}

void EmailState::back() { signup::popPage(); }

}  // namespace qiro::auth

#pragma once
// How the sign-up screens' state classes move between pages: through the
// application's navigator (a test puts a recording one in force). Locations
// are the route table's paths; extras are texts or maps with lowerCamelCase
// keys, as each route reads them.
#include <QString>
#include <QVariant>

namespace qiro::auth::signup {

// Adds a page on top.
void pushPage(const QString& location, const QVariant& extra = {});
// Replaces the whole stack.
void goTo(const QString& location, const QVariant& extra = {});
// Removes the top page.
void popPage();

}  // namespace qiro::auth::signup

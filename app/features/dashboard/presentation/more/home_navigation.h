#pragma once
// Navigation and services of the home screens' state classes, doing nothing
// when the application has no router or service (a view shown on its own).
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <string>
#include <vector>

#include "features/dashboard/domain/more_menu.h"

namespace qiro::dashboard {

// Pushes `route`; `onClosed` runs when the pushed page is closed (not when
// there is no navigator).
void pushHomeRoute(const std::string& route, const QVariant& extra = {}, std::function<void()> onClosed = {});

// The entries as the views read them: labelKey (a key of AppTexts.current),
// route, glyph (one character of the icon font) and colour.
QVariantList menuEntryMaps(const std::vector<MenuEntry>& entries);

}  // namespace qiro::dashboard

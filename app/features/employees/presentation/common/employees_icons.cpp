/*
 * Turns fixed icon code points into strings that QML can place in a text item. Each getter hands
 * one constant to glyphText and returns the answer; no state is kept here, so the getters can be
 * called in any order. The constants lie in Unicode's Private Use Area (U+E000 to U+F8FF), where a
 * code point has no standard meaning, so the strings show the right picture only when drawn with
 * the icon font.
 */
#include "features/employees/presentation/common/employees_icons.h"

#include "core/design/icons.h"

namespace qiro::employees {

namespace employees_icons_detail {
// Code points of the Material icon font.
inline constexpr char32_t kPersonAdd = 0xE7FE;
inline constexpr char32_t kPersonRemove = 0xEF66;
inline constexpr char32_t kPerson = 0xE7FD;
inline constexpr char32_t kEmail = 0xE0BE;
inline constexpr char32_t kSend = 0xE163;
inline constexpr char32_t kSettings = 0xE8B8;
inline constexpr char32_t kMoreVert = 0xE5D4;
inline constexpr char32_t kWifiOff = 0xE648;
inline constexpr char32_t kWarningAmber = 0xF083;
inline constexpr char32_t kErrorOutline = 0xE001;
inline constexpr char32_t kPeople = 0xE7FB;
}  // namespace employees_icons_detail

namespace eid = employees_icons_detail;
using design::glyphText;

QString EmployeesIcons::personAdd() { return glyphText(eid::kPersonAdd); }
QString EmployeesIcons::personRemove() { return glyphText(eid::kPersonRemove); }
QString EmployeesIcons::person() { return glyphText(eid::kPerson); }
QString EmployeesIcons::email() { return glyphText(eid::kEmail); }
QString EmployeesIcons::send() { return glyphText(eid::kSend); }
QString EmployeesIcons::settings() { return glyphText(eid::kSettings); }
QString EmployeesIcons::moreVert() { return glyphText(eid::kMoreVert); }
QString EmployeesIcons::wifiOff() { return glyphText(eid::kWifiOff); }
// QML reads this glyph under the shorter name "warning"; renaming the getter also means changing
// the property's READ clause.
QString EmployeesIcons::warning() { return glyphText(eid::kWarningAmber); }
QString EmployeesIcons::errorOutline() { return glyphText(eid::kErrorOutline); }
QString EmployeesIcons::people() { return glyphText(eid::kPeople); }

}  // namespace qiro::employees

/*
 * Supplies the expense screen's icon texts by handing fixed private-use code points to the shared
 * glyph helper; the numbers must match the bundled font.
 */
#include "features/expenses/presentation/screen/expenses_icons.h"

#include "core/design/icons.h"

namespace qiro::expenses {

namespace expenses_icons_detail {
inline constexpr char32_t kExpenseAdd = 0xE145;
inline constexpr char32_t kExpenseBin = 0xE872;
}  // namespace expenses_icons_detail

QString ExpensesIcons::add() { return design::glyphText(expenses_icons_detail::kExpenseAdd); }
QString ExpensesIcons::bin() { return design::glyphText(expenses_icons_detail::kExpenseBin); }

}  // namespace qiro::expenses

/*
 * Turns code points of the bundled icon font into strings for QML; each getter converts its own
 * constant and reads no state, as the CONSTANT properties that expose them require.
 */
#include "features/change_iou/presentation/screens/change_iou_icons.h"

#include "core/design/icons.h"

namespace qiro::change_iou {

namespace change_iou_icons_detail {
inline constexpr char32_t kIouCheck = 0xE5CA;
inline constexpr char32_t kIouCheckCircle = 0xE86C;
inline constexpr char32_t kIouAdd = 0xE145;
}  // namespace change_iou_icons_detail

QString ChangeIouIcons::check() { return design::glyphText(change_iou_icons_detail::kIouCheck); }
QString ChangeIouIcons::checkCircle() { return design::glyphText(change_iou_icons_detail::kIouCheckCircle); }
QString ChangeIouIcons::add() { return design::glyphText(change_iou_icons_detail::kIouAdd); }

}  // namespace qiro::change_iou

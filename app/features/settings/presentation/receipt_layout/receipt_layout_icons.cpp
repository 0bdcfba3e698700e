/*
 * Supplies QML with the editor's icons as text by turning one fixed code point per getter into a
 * string with design::glyphText. No state is kept, so the CONSTANT properties hold for the whole
 * run.
 */
#include "features/settings/presentation/receipt_layout/receipt_layout_icons.h"

#include "core/design/icons.h"

namespace qiro::settings {

using design::glyphText;

QString ReceiptLayoutIcons::lock() { return glyphText(0xE897); }
QString ReceiptLayoutIcons::dragHandle() { return glyphText(0xE25D); }
QString ReceiptLayoutIcons::restart() { return glyphText(0xF053); }
QString ReceiptLayoutIcons::addPhoto() { return glyphText(0xE439); }
QString ReceiptLayoutIcons::image() { return glyphText(0xE3F4); }
QString ReceiptLayoutIcons::close() { return glyphText(0xE5CD); }
QString ReceiptLayoutIcons::add() { return glyphText(0xE145); }
QString ReceiptLayoutIcons::note() { return glyphText(0xE745); }

}  // namespace qiro::settings

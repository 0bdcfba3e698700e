/*
 * Picks the anchor for a share sheet: a given view rectangle is returned unchanged, otherwise 400
 * x 800 yields (199.5, 399.5, 1, 1).
 */
#include "core/utils/share_origin.h"

namespace qiro {

QRectF shareOrigin(const std::optional<QRectF>& viewGlobalRect, const std::optional<QSizeF>& screenSize) {
  if (viewGlobalRect) return *viewGlobalRect;
  const QSizeF size = screenSize.value_or(QSizeF(400, 800));
  return QRectF(size.width() / 2 - 0.5, size.height() / 2 - 0.5, 1, 1);  // centred
}

}  // namespace qiro

#pragma once
// The anchor rectangle that the platform share sheet opens from.
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace qiro {

// The rectangle of the view that asked to share, in global screen
// coordinates, when the view has been laid out (`viewGlobalRect`); otherwise
// a 1 x 1 rectangle in the middle of the view area (`screenSize`, or
// 400 x 800 logical pixels when unknown).
QRectF shareOrigin(const std::optional<QRectF>& viewGlobalRect, const std::optional<QSizeF>& screenSize);

}  // namespace qiro

/*
 * Keeps the viewer's page, zoom flag and per-page transformations in step, emitting `changed` once
 * the members are updated.
 */
#include "features/inventory/presentation/photos/photo_viewer_state.h"

#include <algorithm>

namespace qiro {

void PhotoViewerState::start(int index) {
  current_ = std::max(0, index);
  zoomed_ = false;
  emit changed();
}

void PhotoViewerState::turnTo(int index) {
  // Settling again on an unzoomed page emits nothing.
  if (index == current_ && !zoomed_) return;
  current_ = index;
  zoomed_ = false;
  emit changed();
}

QVariantMap PhotoViewerState::transformOf(int index) {
  const auto [it, made] = transforms_.try_emplace(index);
  // The entry exists before the signal, so a binding that calls back in finds it and does not
  // signal again.
  if (made) emit changed();
  QVariantMap out;
  out.insert(QStringLiteral("scale"), it->second.scale);
  out.insert(QStringLiteral("x"), it->second.x);
  out.insert(QStringLiteral("y"), it->second.y);
  return out;
}

void PhotoViewerState::gestureEnded(int index, double scaleX, double scaleY, double x, double y) {
  const double largest = std::max(scaleX, scaleY);
  transforms_[index] = Transform{largest, x, y};
  // A late gesture from another page is stored but leaves the flag alone.
  if (index == current_) zoomed_ = largest > kZoomedAbove;
  emit changed();
}

void PhotoViewerState::release() {
  transforms_.clear();
  zoomed_ = false;
  emit changed();
}

}  // namespace qiro

#pragma once
// Work that the first frame does not need: it runs once, on a later turn of
// the event loop after the window that shows `item` has drawn a frame
// (rendered on screen or grabbed off screen while still hidden), so that
// start-up puts a picture on the screen first. Nothing runs when `item` goes
// before that frame.
#include <functional>

class QQuickItem;

namespace qiro {

void runAfterFirstFrame(QQuickItem* item, std::function<void()> work);

}  // namespace qiro

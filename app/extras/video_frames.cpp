// Preview frames: the video sinks of QML's VideoOutput, seen from the
// application as plain objects.
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <cstring>

#include "extras/extras_parts.h"

namespace qiro::extras {

QMetaObject::Connection connectVideoFrames(QObject* sink, QObject* receiver, std::function<void()> slot) {
  QVideoSink* videoSink = qobject_cast<QVideoSink*>(sink);
  // An empty connection tests as false, which tells the caller that nothing was connected.
  if (!videoSink || !receiver) return {};
  // The receiver is the context, so the connection ends when either it or the sink is deleted.
  return QObject::connect(videoSink, &QVideoSink::videoFrameChanged, receiver, [slot = std::move(slot)] { slot(); });
}

QImage currentVideoFrame(QObject* sink) {
  QVideoSink* videoSink = qobject_cast<QVideoSink*>(sink);
  if (!videoSink) return {};
  const QVideoFrame frame = videoSink->videoFrame();
  return frame.isValid() ? frame.toImage() : QImage();
}

void showVideoFrame(QObject* object, const QImage& picture) {
  QVideoSink* sink = qobject_cast<QVideoSink*>(object);
  if (!sink) return;
  // Matches the frame's pixel format, four bytes a pixel, so rows can be copied as they are.
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  QVideoFrame frame(QVideoFrameFormat(rgba.size(), QVideoFrameFormat::Format_RGBA8888));
  if (!frame.map(QVideoFrame::WriteOnly)) {
    // Clears the sink, so the previous picture does not stay on show.
    sink->setVideoFrame({});
    return;
  }
  const int rowBytes = rgba.width() * 4;
  for (int y = 0; y < rgba.height(); ++y) {
    // Copied row by row because the two row lengths may differ: ten pixels take 40 bytes, but the
    // frame may pad its rows.
    std::memcpy(frame.bits(0) + static_cast<qsizetype>(y) * frame.bytesPerLine(0), rgba.constScanLine(y),
                static_cast<std::size_t>(rowBytes));
  }
  // Writing must be finished before the sink receives the frame.
  frame.unmap();
  sink->setVideoFrame(frame);
}

}  // namespace qiro::extras

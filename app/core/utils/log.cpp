#include "core/utils/log.h"

#include <QDebug>

#include <mutex>

namespace qiro {
namespace {
std::mutex g_mutex;
LogSink g_sink;
}  // namespace

void logLine(std::string_view tag, std::string_view message) {
  std::string line;
  line.reserve(tag.size() + message.size() + 3);
  line += '[';
  line += tag;
  line += "] ";
  line += message;
  std::scoped_lock lock(g_mutex);
  if (g_sink) {
    g_sink(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

LogSink setLogSink(LogSink sink) {
  std::scoped_lock lock(g_mutex);
  return std::exchange(g_sink, std::move(sink));
}

}  // namespace qiro

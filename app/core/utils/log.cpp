/*
 * Builds the tagged line first, then looks up the sink and writes under one lock, so lines go out
 * singly.
 */
#include "core/utils/log.h"

#include <QDebug>

#include <mutex>

namespace qiro {
namespace {
std::mutex g_mutex;
}  // namespace

void logLine(std::string_view tag, std::string_view message) {
  std::string line;
  line.reserve(tag.size() + message.size() + 3);
  line += '[';
  line += tag;
  line += "] ";
  line += message;
  // Held while the sink runs, so a sink must not call logLine itself.
  std::scoped_lock lock(g_mutex);
  const LogSink* sink = ServiceRegistry::current().find<LogSink>();
  if (sink != nullptr && *sink) {
    (*sink)(line);
  } else {
    qDebug().noquote() << QString::fromStdString(line);
  }
}

}  // namespace qiro

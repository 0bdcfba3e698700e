/*
 * Percent-encodes each path segment, query key and value on its own, before any separator joins
 * them.
 */
#include "core/network/api_path.h"

#include <QByteArray>
#include <QUrl>

namespace qiro {
namespace {

QString encoded(std::string_view text) {
  const QByteArray bytes = QUrl::toPercentEncoding(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  return QString::fromLatin1(bytes);
}

}  // namespace

std::string pathSegment(std::string_view text) { return encoded(text).toStdString(); }

std::string apiPath(std::initializer_list<std::string_view> segments) {
  std::string path;
  // An empty segment still adds its slash: {"a/b", ""} gives "/a%2Fb/".
  for (std::string_view s : segments) {
    path += '/';
    path += pathSegment(s);
  }
  return path;
}

QUrlQuery toUrlQuery(const QueryParams& params) {
  QUrlQuery query;
  // Encoded first because QUrlQuery leaves a bare "+" alone; "a+b" goes in as "a%2Bb".
  for (const auto& [key, value] : params) query.addQueryItem(encoded(key), encoded(value));
  return query;
}

}  // namespace qiro

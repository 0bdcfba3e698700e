#pragma once
// Paths and queries of REST calls. Every id that goes into a path is one
// percent-encoded segment, so an IMEI or id holding "/", "?", "#" or "%"
// names that one resource and never another path or a query. Query values
// are encoded likewise ("+" stays a plus, "&" and "=" stay inside their value).
#include <QUrlQuery>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qiro {

// The text as one path segment: every byte outside A-Z a-z 0-9 - . _ ~ is
// written as %XX.
std::string pathSegment(std::string_view text);

// "/" followed by the encoded segments joined by "/":
// apiPath({"stores", storeId, "units", unitId}) -> "/stores/<id>/units/<id>".
std::string apiPath(std::initializer_list<std::string_view> segments);

// Query parameters in their decoded form, in order; a key may repeat.
using QueryParams = std::vector<std::pair<std::string, std::string>>;

// The parameters as a QUrlQuery whose keys and values are fully encoded.
QUrlQuery toUrlQuery(const QueryParams& params);

}  // namespace qiro

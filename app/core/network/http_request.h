#pragma once
// One REST call as the HTTP client sends it, and what comes back.
//
// A request is a plain value: the client may send it again after a token
// refresh, so a multipart body holds its parts (bytes, or a file path read at
// each send), never a one-shot stream.
#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/error/http_failure.h"
#include "core/network/api_path.h"
#include "core/utils/json.h"

namespace qiro {

enum class HttpMethod { Get, Post, Put, Patch, Delete };
std::string_view toText(HttpMethod method);

// Header names compare without regard to case.
struct HeaderNameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};
using HttpHeaders = std::map<std::string, std::string, HeaderNameLess>;

// A multipart/form-data body.
class MultipartBody {
 public:
  struct Part {
    std::string name;
    std::string text;  // a plain field's value
    bool isFile = false;
    std::string filename;
    std::string contentType;
    QByteArray bytes;                           // the file's content, or...
    std::optional<std::filesystem::path> path;  // ...a file read at each send
  };

  MultipartBody& field(std::string name, std::string value);
  MultipartBody& file(std::string name, std::string filename, std::string contentType, QByteArray bytes);
  MultipartBody& fileAt(std::string name, std::filesystem::path path, std::string filename,
                        std::string contentType);

  const std::vector<Part>& parts() const { return parts_; }

 private:
  std::vector<Part> parts_;
};

// No body, a JSON body (sent compact, key order kept), or a multipart body.
using RequestBody = std::variant<std::monostate, Json, MultipartBody>;

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  // Relative to the client's base URL, already encoded: build id segments
  // with pathSegment()/apiPath().
  std::string path;
  QueryParams query;
  RequestBody body;
  HttpHeaders headers;
  // Set on the one repetition of a request after a token refresh.
  bool refreshRetried = false;
  // This request's own time-outs in place of the client's: `sendTimeout`
  // for connecting and sending until the first byte moves (the client's
  // connect time-out otherwise), `receiveTimeout` for each wait between
  // bytes after that. For the few long calls, such as a bulk import.
  std::optional<std::chrono::milliseconds> sendTimeout;
  std::optional<std::chrono::milliseconds> receiveTimeout;
  // Told, on the UI thread, of the answer's body as it arrives: the bytes
  // received so far and the body's whole length (-1 while unknown, as for
  // a chunked or compressed answer). A repetition after a token refresh
  // starts again from 0.
  std::function<void(std::int64_t received, std::int64_t total)> onReceiveProgress;
};

// A successful answer (status 2xx).
struct ApiResponse {
  int statusCode = 0;
  // The body decoded as JSON (key order and integer/real kept); null for an
  // empty body; the text itself when the body is not JSON.
  Json data;
  QByteArray bytes;  // the body as received
};

// The answer, or the failure that ApiException::fromDioError converts.
using HttpResult = std::expected<ApiResponse, HttpFailure>;

// The body as the client decodes it (see ApiResponse::data).
Json decodeBody(const QByteArray& bytes);

}  // namespace qiro

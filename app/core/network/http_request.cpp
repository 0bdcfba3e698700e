/*
 * Fills in the values a request is built from and turns a reply's bytes into JSON. The three body
 * builders each append one part to the same list and return the body itself, so calls chain and
 * parts keep the order of the calls; a repeated name adds another part and replaces nothing.
 * Decoding has no failure result: text that does not parse comes back as a JSON string.
 */
#include "core/network/http_request.h"

#include <algorithm>
#include <cctype>

namespace qiro {

std::string_view toText(HttpMethod method) {
  switch (method) {
    case HttpMethod::Get: return "GET";
    case HttpMethod::Post: return "POST";
    case HttpMethod::Put: return "PUT";
    case HttpMethod::Patch: return "PATCH";
    case HttpMethod::Delete: return "DELETE";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "GET";
}

bool HeaderNameLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // std::tolower is undefined for most negative values, so a char goes through unsigned char
    // first.
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

MultipartBody& MultipartBody::field(std::string name, std::string value) {
  Part p;
  p.name = std::move(name);
  p.text = std::move(value);
  parts_.push_back(std::move(p));
  return *this;
}

MultipartBody& MultipartBody::file(std::string name, std::string filename, std::string contentType,
                                   QByteArray bytes) {
  Part p;
  p.name = std::move(name);
  p.isFile = true;
  p.filename = std::move(filename);
  p.contentType = std::move(contentType);
  p.bytes = std::move(bytes);
  parts_.push_back(std::move(p));
  return *this;
}

MultipartBody& MultipartBody::fileAt(std::string name, std::filesystem::path path, std::string filename,
                                     std::string contentType) {
  Part p;
  p.name = std::move(name);
  p.isFile = true;
  p.filename = std::move(filename);
  p.contentType = std::move(contentType);
  p.path = std::move(path);
  parts_.push_back(std::move(p));
  return *this;
}

Json decodeBody(const QByteArray& bytes) {
  if (bytes.isEmpty()) return nullptr;
  const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  if (auto parsed = json::tryParse(text)) return std::move(*parsed);
  return Json(std::string(text));
}

}  // namespace qiro

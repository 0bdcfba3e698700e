// Product photos: the signed-upload parameters of a product's picture (or
// of one photo slot) and a small stand-in for the image host that those
// parameters point at. The host checks the signature of the form it gets,
// keeps the file and answers `secure_url` and `public_id` as the real host
// does; the address serves the file back.
//
//   GET  /stores/{store}/products/{product}/image[?slot=...]
//        {"data": {"uploadUrl", "params": {timestamp, folder, public_id,
//                   api_key, signature}}}
//   POST /image-host/upload              multipart: the params, then `file`
//   GET  /image-host/files/{id}          the stored bytes
//
// The signature is SHA-256 over the signed fields sorted by name
// ("k=v&k=v", api_key, file and signature left out) followed by the host's
// secret; a form older than an hour is refused.
#include <array>
#include <map>

#include "crypto.h"
#include "routes.h"

namespace qiro::devbackend {
namespace photo_routes_detail {

constexpr const char* kImageFiles = "image_files";
constexpr const char* kApiKey = "qiro-dev";
// In seconds, like the form's timestamp; hostUpload divides the backend's millisecond clock by
// 1000 before comparing.
constexpr std::int64_t kFormLifetimeSeconds = 3600;

// Derived from the state's JWT secret, so uploadParams and hostUpload arrive at the same value
// without storing one. If that secret changes, forms already handed out no longer pass the
// signature check.
std::string hostSecret(State& state) { return sha256Hex("image-host:" + state.jwtSecret()); }

// The map's own ordering puts the names in sequence, so signer and checker build the same text,
// e.g. "folder=qiro/s1&public_id=product_p1&timestamp=1700000000" with the secret joined straight
// on. The caller must leave the unsigned fields out of the map.
std::string signatureOf(State& state, const std::map<std::string, std::string>& signedFields) {
  std::string text;
  for (const auto& [name, value] : signedFields) {
    if (!text.empty()) text += '&';
    text += name + "=" + value;
  }
  return sha256Hex(text + hostSecret(state));
}

// The origin the caller reached this backend at (loopback only).
std::string originOf(const httplib::Request& req) {
  // Addresses are built on the host and port the caller used; without a Host header the fallback
  // carries no port.
  const std::string host = req.get_header_value("Host");
  return "http://" + (host.empty() ? std::string("127.0.0.1") : host);
}

constexpr std::string_view kBase64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string toBase64(std::string_view bytes) {
  std::string out;
  std::size_t i = 0;
  // Whole groups of three only. Written as i + 2 < size because size - 2 would wrap around for
  // inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts keep bytes from 0x80 up from being sign-extended over their neighbours. "Man"
    // gives 0x4D616E, cut into 19, 22, 5, 46, which is "TWFu".
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    for (int s : {18, 12, 6, 0}) out += kBase64Alphabet[(n >> s) & 63];
  }
  // One or two bytes may remain, and padding fills the group to four characters: "M" becomes
  // "TQ==", "Ma" becomes "TWE=".
  const std::size_t rest = bytes.size() - i;
  if (rest > 0) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64Alphabet[(n >> 18) & 63];
    out += kBase64Alphabet[(n >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Characters outside the alphabet, '=' among them, are skipped, and bits left over at the end are
// dropped: "TQ==" yields 12 bits, of which 8 make "M" and the last 4 are discarded.
std::string fromBase64(std::string_view text) {
  std::array<int, 256> value{};
  value.fill(-1);
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) value[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<int>(i);
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const int v = value[static_cast<unsigned char>(c)];
    if (v < 0) continue;
    // Old bits are pushed out at the top, which is well defined for an unsigned value; at most 12
    // bits are pending at a time, so none still needed is lost.
    buffer = (buffer << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xFF);
    }
  }
  return out;
}

// Keeps the bytes and returns the stored file's address.
std::string keepFile(State& state, const std::string& origin, const std::string& storeId, const std::string& publicId,
                     const std::string& contentType, const std::string& bytes, std::string& fileId) {
  // A fresh id each time: a second upload under the same public id makes another record with its
  // own address, and the earlier one stays.
  fileId = newUuid();
  // The body is JSON, whose strings cannot carry arbitrary bytes, hence the base64 text. "bytes"
  // is the size before encoding.
  Record file{kImageFiles, fileId, storeId,
              Json{{"publicId", publicId}, {"contentType", contentType}, {"bytes", bytes.size()},
                   {"data", toBase64(bytes)}}};
  state.saveRecord(file);
  return origin + kApiBasePath + "/image-host/files/" + fileId;
}

Reply uploadParams(Ctx& c) {
  const std::string store = c.param(0);
  requireStore(c, store);
  const std::string slot = c.req.has_param("slot") ? c.req.get_param_value("slot") : "";
  // Exactly these three fields are signed. Product p1 with slot "front" gets "product_p1_front",
  // without a slot "product_p1".
  std::map<std::string, std::string> fields{
      {"timestamp", std::to_string(c.now() / 1000)},
      {"folder", "qiro/" + store},
      {"public_id", "product_" + c.param(1) + (slot.empty() ? "" : "_" + slot)}};
  // The client must send these texts back unchanged, so the timestamp stays a string, just as it
  // was signed.
  Json params = Json::object();
  params["timestamp"] = fields["timestamp"];
  params["folder"] = fields["folder"];
  params["public_id"] = fields["public_id"];
  params["api_key"] = kApiKey;
  params["signature"] = signatureOf(c.state, fields);
  return ok({{"uploadUrl", originOf(c.req) + kApiBasePath + "/image-host/upload"}, {"params", std::move(params)}});
}

// The host's refusals in the envelope of the rest of the API.
Reply hostError(int status, const std::string& code, const std::string& message) {
  return Reply{status, errorBody(code, message)};
}

Reply hostUpload(Ctx& c) {
  if (!c.req.is_multipart_form_data()) return hostError(400, "VALIDATION_ERROR", "Upload a multipart form");
  std::map<std::string, std::string> fields;
  std::string signature;
  std::string apiKey;
  // Every part not set aside here counts as signed, so a field added to, changed in or missing
  // from the form makes the signature differ.
  for (const auto& [name, part] : c.req.files) {
    if (name == "file") continue;
    if (name == "signature") {
      signature = part.content;
    } else if (name == "api_key") {
      apiKey = part.content;
    } else {
      fields[name] = part.content;
    }
  }
  const auto file = c.req.files.find("file");
  if (file == c.req.files.end() || file->second.content.empty()) {
    return hostError(400, "MISSING_FIELD", "Missing required parameter - file");
  }
  if (apiKey != kApiKey) return hostError(401, "INVALID_API_KEY", "Invalid api_key");
  // This has to run before the lookups below: fields[...] inserts an empty entry for a missing
  // name, which would alter the signed text.
  if (signature.empty() || !sameText(signature, signatureOf(c.state, fields))) {
    return hostError(401, "INVALID_SIGNATURE", "Invalid Signature");
  }
  // A missing or unreadable timestamp counts as 0 and so is stale. A form signed at second 1000 is
  // still taken at 4600 and refused at 4601.
  const std::int64_t signedAt = std::atoll(fields["timestamp"].c_str());
  if (c.now() / 1000 - signedAt > kFormLifetimeSeconds) return hostError(401, "STALE_REQUEST", "Stale request");

  const std::string folder = fields["folder"];
  // "qiro/s1" gives store "s1", 5 being the length of the prefix; with another folder the file is
  // kept under an empty store id.
  const std::string storeId = folder.starts_with("qiro/") ? folder.substr(5) : "";
  const std::string publicId = (folder.empty() ? "" : folder + "/") + fields["public_id"];
  const std::string contentType =
      file->second.content_type.empty() ? std::string("application/octet-stream") : file->second.content_type;
  std::string fileId;
  const std::string url =
      keepFile(c.state, originOf(c.req), storeId, publicId, contentType, file->second.content, fileId);
  c.state.log("image host: kept " + file->second.filename + " (" + std::to_string(file->second.content.size()) +
              " bytes) as " + publicId);
  return Reply{200,
               {{"public_id", publicId},
                {"version", c.now() / 1000},
                {"bytes", file->second.content.size()},
                {"original_filename", file->second.filename},
                {"secure_url", url},
                {"url", url}}};
}

Reply hostFile(Ctx& c) {
  const std::optional<Record> file = c.state.record(kImageFiles, c.param(0));
  if (!file || file->deleted) return hostError(404, "NOT_FOUND", "Resource not found");
  Reply reply{200, Json()};
  reply.contentType = file->body.value("contentType", std::string("application/octet-stream"));
  // Undoes the encoding of keepFile, so the caller gets the uploaded bytes back.
  reply.raw = fromBase64(file->body.value("data", std::string()));
  return reply;
}

// A 480 x 360 picture: a vertical gradient between two colours with a
// lighter rounded block in the middle (uncompressed 24-bit BMP).
std::string demoPicture(std::array<int, 3> top, std::array<int, 3> bottom) {
  constexpr int kWidth = 480;
  constexpr int kHeight = 360;
  // BMP rows must fill a multiple of 4 bytes. 480 * 3 = 1440 does, so no padding is written;
  // another width may need it.
  constexpr int kRow = kWidth * 3;  // a multiple of 4
  std::string bmp;
  // BMP numbers are little-endian; writing them byte by byte gives the same file whatever the
  // machine's own order.
  const auto put32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const auto put16 = [&](std::uint16_t v) {
    bmp += static_cast<char>(v & 0xFF);
    bmp += static_cast<char>(v >> 8);
  };
  bmp += "BM";
  // File size: 54 header bytes plus 1440 * 360 = 518400 pixel bytes, 518454 in all. The pixel loop
  // must write exactly that many.
  put32(54 + kRow * kHeight);
  put32(0);
  put32(54);
  put32(40);
  put32(kWidth);
  put32(kHeight);
  put16(1);
  put16(24);
  put32(0);
  put32(kRow * kHeight);
  put32(2835);
  put32(2835);
  put32(0);
  put32(0);
  for (int y = 0; y < kHeight; ++y) {  // bottom row first
    // Runs from 0 on the bottom row to 1 on the top row, so both end rows have exactly the given
    // colours.
    const double t = static_cast<double>(y) / (kHeight - 1);
    for (int x = 0; x < kWidth; ++x) {
      const bool block = x > 150 && x < 330 && y > 60 && y < 300;
      std::array<int, 3> rgb{};
      for (int k = 0; k < 3; ++k) {
        const int base = static_cast<int>(bottom[k] * (1 - t) + top[k] * t);
        // Capped because the channel is stored in one byte: a base of 209 would become 279 and is
        // held at 255.
        rgb[k] = block ? std::min(255, base + 70) : base;
      }
      // BMP stores a pixel as blue, green, red.
      bmp += static_cast<char>(rgb[2]);
      bmp += static_cast<char>(rgb[1]);
      bmp += static_cast<char>(rgb[0]);
    }
  }
  return bmp;
}

}  // namespace photo_routes_detail

namespace {

constexpr Route kPhotoRoutes[] = {
    {"GET", "/stores/{}/products/{}/image", Access::Store, photo_routes_detail::uploadParams},
    {"POST", "/image-host/upload", Access::Public, photo_routes_detail::hostUpload},
    {"GET", "/image-host/files/{}", Access::Public, photo_routes_detail::hostFile},
};

}  // namespace

std::span<const Route> photoRoutes() { return kPhotoRoutes; }

// Runs once per state. The early returns leave the flag unset, so a later call tries again once
// the owner, a store and both products exist. The origin becomes part of the stored addresses.
void seedPhotos(State& st, const std::string& origin) {
  using namespace photo_routes_detail;
  if (st.meta("seeded_photos")) return;
  const auto owner = st.userByPhone(demo::kOwnerPhone);
  if (!owner) return;
  const auto stores = st.membershipsOf(owner->id);
  if (stores.empty()) return;
  const std::string storeId = stores.front().storeId;
  const auto charger = st.recordsWith("products", storeId, "customName", "USB-C charger 20 W");
  const auto phone = st.recordsWith("products", storeId, "customName", "Samsung Galaxy A14");
  if (charger.empty() || phone.empty()) return;

  // Files, products and flag are committed together; an exception before the commit rolls all of
  // them back, so no half-seeded state is marked as done.
  SQLite::Transaction tx(st.db());
  std::string fileId;
  Record product = charger.front();
  // The same form of public id that an upload signed by uploadParams ends up with.
  const std::string publicId = "qiro/" + storeId + "/product_" + product.id;
  product.body["imageUrl"] = keepFile(st, origin, storeId, publicId, "image/bmp",
                                      demoPicture({40, 60, 110}, {120, 170, 230}), fileId);
  product.body["imagePublicId"] = publicId;
  st.saveRecord(product);

  Record handset = phone.front();
  // Attributes the product already has are kept; a missing or non-object value is replaced by an
  // empty object, so that "photos" can be set by name.
  Json attributes = handset.body.contains("attributes") && handset.body["attributes"].is_object()
                        ? handset.body["attributes"]
                        : Json::object();
  Json photos = Json::object();
  const std::array<std::pair<const char*, std::array<int, 3>>, 3> photoSlots{
      {{"front", {20, 20, 30}}, {"back", {90, 110, 90}}, {"screen_on", {30, 80, 160}}}};
  for (const auto& [slot, colour] : photoSlots) {
    const std::string slotId = "qiro/" + storeId + "/product_" + handset.id + "_" + slot;
    photos[slot] = keepFile(st, origin, storeId, slotId, "image/bmp", demoPicture(colour, {200, 200, 205}), fileId);
  }
  attributes["photos"] = photos;
  handset.body["attributes"] = attributes;
  // A template already chosen is left alone; only an absent or null one is filled in.
  if (!handset.body.contains("categoryTemplateId") || handset.body["categoryTemplateId"].is_null()) {
    handset.body["categoryTemplateId"] = "qiro.builtin.phones";
  }
  st.saveRecord(handset);
  st.setMeta("seeded_photos", isoTime(st.now()));
  tx.commit();
  st.log("seeded the demo photos: a picture of USB-C charger 20 W and condition photos of Samsung Galaxy A14");
}

}  // namespace qiro::devbackend

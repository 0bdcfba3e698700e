#pragma once
// A picture of a gallery: a web address, or the path of a local file (a
// condition photo not uploaded yet), and an optional caption (for condition
// photos, the slot's label in the user's language).
#include <optional>
#include <string>

namespace qiro {

struct GalleryImage {
  std::string url;
  std::optional<std::string> label;

  bool isRemote() const { return url.starts_with("http://") || url.starts_with("https://"); }
  bool operator==(const GalleryImage&) const = default;
};

}  // namespace qiro

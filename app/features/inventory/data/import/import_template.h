#pragma once
// The CSV template the import screen offers, and where it is written: a
// folder that belongs to this process alone (owner-only, a unique name in
// the application's data folder, removed when the process ends), never a
// fixed name in the shared temporary directory where another user could have
// put a file or a link first. The user saves a copy where they choose.
#include <filesystem>
#include <string>
#include <string_view>

#include "core/error/result.h"

namespace qiro {

struct ProductImportTemplate {
  static constexpr std::string_view kFileName = "qiro_product_template.csv";
  // Three lines, each ended by a line feed.
  static constexpr std::string_view kContents =
      "Name,Cost price,Selling price,Quantity,Low stock alert,Category,Unit,Min price,IMEI\n"
      "Rice 5kg,3000,3500,20,5,Food,bag,3200\n"
      "Haircut,0,2000,,,,Service,\n";

  // Writes the template into the process's private folder, replacing an
  // earlier copy; the file's path.
  static Result<std::filesystem::path> writePrivateCopy();
};

// This process's private folder, made on first use.
Result<std::filesystem::path> processPrivateFolder();

}  // namespace qiro

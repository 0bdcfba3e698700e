// The template file the import screen offers, written where only this
// process can reach it, and who may import into the current store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <fstream>
#include <iterator>

#include "core/models/store_model.h"
#include "features/inventory/data/import/import_access.h"
#include "features/inventory/data/import/import_template.h"
#include "features/inventory/data/import/product_import.h"

namespace qiro::test {
namespace {

// Reads in binary so that no line-end translation can hide a difference from the expected bytes. A
// file that cannot be opened gives an empty string, which then fails the comparison with the
// template's text.
std::string fileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ImportTemplateTest, IsWrittenByteForByteIntoAFolderOfThisProcessOnly) {
  const auto first = ProductImportTemplate::writePrivateCopy();
  ASSERT_TRUE(first.has_value()) << first.error().message;
  EXPECT_EQ(first->filename(), "qiro_product_template.csv");
  EXPECT_EQ(fileText(*first),
            "Name,Cost price,Selling price,Quantity,Low stock alert,Category,Unit,Min price,IMEI\n"
            "Rice 5kg,3000,3500,20,5,Food,bag,3200\n"
            "Haircut,0,2000,,,,Service,\n");
  // Not a fixed name in the shared temporary directory: a folder of its own,
  // that no other user may enter.
  const QString folder = QString::fromStdString(first->parent_path().string());
  // Both paths are made canonical first, so a temporary directory reached through a symbolic link
  // still counts as the same folder.
  EXPECT_NE(QDir(folder).canonicalPath(), QDir(QDir::tempPath()).canonicalPath());
  const QFileInfo info(folder);
  EXPECT_TRUE(info.permission(QFile::ExeOwner));
  // On a directory the read right lists its entries and the execute right lets a user enter it, so
  // both must be off for group and others, while the owner keeps the right to enter.
  EXPECT_FALSE(info.permission(QFile::ReadGroup) || info.permission(QFile::ExeGroup) ||
               info.permission(QFile::ReadOther) || info.permission(QFile::ExeOther));

  // A second copy replaces the first.
  std::ofstream(*first, std::ios::app) << "edited\n";
  // The line appended just before makes the first copy differ from the template, so a call that
  // merely returned the existing path would fail below. The temporary stream closes at the end of
  // its statement, so the edit is on disk by now.
  const auto second = ProductImportTemplate::writePrivateCopy();
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(*second, *first);
  EXPECT_EQ(fileText(*second), ProductImportTemplate::kContents);
}

TEST(ImportTemplateTest, TheUnchangedTemplateGivesTwoValidRowsOneUntracked) {
  const auto parsed = SpreadsheetParser::parse(ProductImportTemplate::kContents, ProductImportTemplate::kFileName);
  ASSERT_TRUE(parsed.has_value());
  const ColumnMapping mapping = ColumnMapping::autoDetect(parsed->headers);
  // Field i must be found in column i, which ties the order of the template's headers to the order
  // of kProductImportFields: moving a column in one of them alone breaks this.
  for (std::size_t i = 0; i < kProductImportFields.size(); ++i) {
    EXPECT_EQ(mapping.column(kProductImportFields[i]), static_cast<int>(i));
  }
  // Both template rows have eight cells under nine headers, so the IMEI reads as empty. The
  // Haircut row costs 0, which does not block it, and its empty quantity becomes no value rather
  // than 0.
  const auto rows = ProductImportBuilder::build(*parsed, mapping);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(rows[0].hasBlockingIssue());
  EXPECT_FALSE(rows[1].hasBlockingIssue());
  EXPECT_EQ(rows[0].quantity, 20);
  EXPECT_EQ(rows[1].quantity, std::nullopt);
}

TEST(ImportAccessTest, NeedsACurrentStoreThatGrantsInventoryManagement) {
  struct Case {
    const char* what;
    std::optional<StoreModel> store;
    ImportAccess access;
  };
  const auto member = [](std::optional<std::string> role, std::optional<Json> flags) {
    return StoreModel({.id = "s1", .name = "Boutique", .role = std::move(role), .employeeSettings = std::move(flags)});
  };
  // An owner needs no flags at all, while a salesperson needs can_manage_inventory to be the
  // boolean true: another flag does not stand in for it, and neither does the string "true".
  const Case cases[] = {
      {"no store", std::nullopt, ImportAccess::NoStore},
      {"owner", member("owner", std::nullopt), ImportAccess::Allowed},
      {"salesperson with the right", member("salesperson", Json{{"can_manage_inventory", true}}),
       ImportAccess::Allowed},
      {"salesperson without it", member("salesperson", Json{{"can_discount", true}}), ImportAccess::NoPermission},
      {"a flag that is no boolean", member("salesperson", Json{{"can_manage_inventory", "true"}}),
       ImportAccess::NoPermission},
  };
  for (const Case& c : cases) EXPECT_EQ(importAccessOf(c.store), c.access) << c.what;
}

}  // namespace
}  // namespace qiro::test

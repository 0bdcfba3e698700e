// The module of what the first frame never needs: how it is loaded, and the
// zip archives it reads and writes for the import and the export (a member
// whose checksum does not match must read as a failure, never as its end).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include "core/extras/extras.h"
#include "support/test_support.h"

namespace qiro::extras {
namespace {

TEST(ExtrasLoader, FindsTheModuleOfTheBuild) { EXPECT_NE(extras(), nullptr); }

TEST(ExtrasLoader, AFileThatIsNoModuleLoadsAsNothingWithItsReason) {
  test::TempDir dir;
  const std::string notALibrary = dir.file("app_extras.so").string();
  QFile file(QString::fromStdString(notALibrary));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a library");
  file.close();
  struct Case {
    const char* name;
    QString path;
  };
  const Case cases[] = {
      {"missing", QString::fromStdString((dir.path() / "missing.so").string())},
      {"not a library", QString::fromStdString(notALibrary)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString reason;
    EXPECT_EQ(loadExtras(c.path, &reason), nullptr);
    EXPECT_FALSE(reason.isEmpty());
  }
}

QByteArray readAll(QIODevice& device, bool* failed) {
  QByteArray content;
  char chunk[7];  // small reads: the end comes after several of them
  for (;;) {
    const qint64 n = device.read(chunk, sizeof chunk);
    if (n < 0) {
      *failed = true;
      return content;
    }
    if (n == 0) return content;
    content.append(chunk, n);
  }
}

// Sets the checksum the central directory records for every member to a
// wrong value.
QByteArray withWrongChecksums(QByteArray zip) {
  for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0; at = zip.indexOf("PK\x01\x02", at + 4)) {
    auto* crc = reinterpret_cast<uchar*>(zip.data() + at + 16);
    qToLittleEndian<quint32>(qFromLittleEndian<quint32>(crc) ^ 0x5a5a5a5aU, crc);
  }
  return zip;
}

TEST(ExtrasZip, MembersReadBackByNameWhateverTheirCase) {
  Extras* module = extras();
  ASSERT_NE(module, nullptr);
  const std::optional<QByteArray> zip =
      module->writeZip({{QStringLiteral("xl/workbook.xml"), QByteArray(5000, 'w')},
                        {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArrayLiteral("<sheet/>")}});
  ASSERT_TRUE(zip);

  const auto reader = module->readZip(*zip);
  ASSERT_TRUE(reader->open());
  EXPECT_TRUE(reader->contains(QStringLiteral("XL/Workbook.xml")));
  EXPECT_FALSE(reader->contains(QStringLiteral("xl/styles.xml")));
  EXPECT_EQ(reader->member(QStringLiteral("xl/styles.xml")), nullptr);
  for (const auto& [name, content] : {std::pair{"xl/workbook.xml", QByteArray(5000, 'w')},
                                      std::pair{"XL/WORKSHEETS/sheet1.xml", QByteArrayLiteral("<sheet/>")}}) {
    SCOPED_TRACE(name);
    const auto member = reader->member(QString::fromLatin1(name));
    ASSERT_NE(member, nullptr);
    bool failed = false;
    EXPECT_EQ(readAll(*member, &failed), content);
    EXPECT_FALSE(failed);
  }
}

TEST(ExtrasZip, AMemberWhoseChecksumDoesNotMatchFailsAtItsEnd) {
  Extras* module = extras();
  ASSERT_NE(module, nullptr);
  const std::optional<QByteArray> zip = module->writeZip({{QStringLiteral("xl/workbook.xml"), QByteArray(5000, 'w')}});
  ASSERT_TRUE(zip);
  const auto reader = module->readZip(withWrongChecksums(*zip));
  ASSERT_TRUE(reader->open());
  const auto member = reader->member(QStringLiteral("xl/workbook.xml"));
  ASSERT_NE(member, nullptr);
  bool failed = false;
  readAll(*member, &failed);
  EXPECT_TRUE(failed);
}

TEST(ExtrasZip, BytesThatAreNoArchiveDoNotOpen) {
  Extras* module = extras();
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(module->readZip(QByteArrayLiteral("Name,Cost price\nTea,1\n"))->open());
}

}  // namespace
}  // namespace qiro::extras

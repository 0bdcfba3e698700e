// Exporting the account's data in the real window: the owner opens "Export
// my data" from the settings hub and exports an Excel workbook, a CSV file
// and a PDF report in turn; each is saved through the save dialog, a path
// typed into it, and read back from where it was saved.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

#include "file_dialog.h"

namespace qiro::e2e {
namespace {

// Demo products that no seeded sale holds.
constexpr const char* kUnsoldProducts[] = {"Tecno Spark 10", "Sucre 1 kg"};

class ExportWindowTest : public FileDialogWindowTest {
 protected:
  QObject* exporter() {
    QQuickItem* screen = find(QStringLiteral("exportDataScreen"));
    return screen ? screen->property("exporter").value<QObject*>() : nullptr;
  }

  // Opens the save dialog of the finished file in each theme and language,
  // checks that it speaks the language, and saves what the window shows as
  // build/screenshots/live/ExportSaveDialog-<light|dark>-<en|fr>.png; each
  // dialog is closed with Escape, and the theme and language put back.
  void lookAtTheSaveDialogEverywhere() {
    QObject* dialog = find(QStringLiteral("exportDataScreen"))->findChild<QObject*>(QStringLiteral("exportSaveDialog"));
    ASSERT_NE(dialog, nullptr);
    const QDir folder(QStringLiteral(QIRO_SCREENSHOT_DIR "/live"));
    ASSERT_TRUE(folder.mkpath(QStringLiteral(".")));
    inEachThemeAndLanguage([&](const char* mode, const char* code) {
      QQuickItem* share = waitFor(QStringLiteral("exportShareButton"));
      ASSERT_NE(share, nullptr);
      click(share);
      ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
      const bool french = QByteArray(code) == "fr";
      // Its own texts as well as the screen's: the button and the filter's label.
      EXPECT_TRUE(waitUntil([&] {
        return findByPrefixShowing(QString(), french ? QStringLiteral("Enregistrer") : QStringLiteral("Save")) &&
               findByPrefixShowing(QString(), french ? QStringLiteral("Filtre") : QStringLiteral("Filter"));
      }));
      settle(300ms);
      const QString file = folder.filePath(QStringLiteral("ExportSaveDialog-%1-%2.png").arg(QLatin1String(mode), QLatin1String(code)));
      EXPECT_TRUE(window()->grabWindow().save(file)) << file.toStdString();
      key(0xff1b);  // Escape
      ASSERT_TRUE(waitUntil([&] { return !dialog->property("visible").toBool(); }));
    });
  }


  static QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }

  // Exports in the format of the tile `key`, saves the file as `target`
  // through the save dialog, and answers what was saved.
  QByteArray exportAndSave(const QString& key, const QString& target, const QString& screenName) {
    click(QStringLiteral("exportFormat_") + key);
    EXPECT_TRUE(waitUntil([&] { return exporter()->property("format").toString() == key; }));
    QQuickItem* button = waitFor(QStringLiteral("exportButton"));
    if (!button) return {};
    scrollIntoView(button);
    click(button);
    EXPECT_TRUE(waitUntil([&] { return exporter()->property("hasFile").toBool(); }, 30s))
        << exporter()->property("errorText").toString().toStdString();
    QQuickItem* share = waitFor(QStringLiteral("exportShareButton"));
    if (!share) return {};
    scrollIntoView(share);
    settle(400ms);  // the status area has grown
    captureScreens(screenName);

    // "Share file" opens the save dialog with the file's own name; the
    // user types where it goes.
    click(share);
    QObject* dialog = find(QStringLiteral("exportDataScreen"))->findChild<QObject*>(QStringLiteral("exportSaveDialog"));
    EXPECT_NE(dialog, nullptr);
    if (dialog) {
      EXPECT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
      EXPECT_TRUE(dialog->property("selectedFile").toUrl().fileName().startsWith("qiro-data-export-"))
          << dialog->property("selectedFile").toUrl().toString().toStdString();
      // The dialog saves, and its button says so.
      EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(QString(), QStringLiteral("Save")) != nullptr; }));
      EXPECT_EQ(findByPrefixShowing(QString(), QStringLiteral("Open")), nullptr);
    }
    if (!answerFileDialog(target)) return {};
    EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("snackMessage")) == QStringLiteral("Export saved"); }));
    QFile file(target);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(ExportWindowTest, TheOwnerExportsAndSavesExcelCsvAndPdf) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/settings"));
  ASSERT_NE(waitFor(QStringLiteral("ownerSettings")), nullptr);
  settle(400ms);
  QQuickItem* row = waitFor(QStringLiteral("exportRow"));
  ASSERT_NE(row, nullptr);
  scrollIntoView(row);
  click(row);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/export-data"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("exportDataScreen")), nullptr);
  settle(400ms);  // the page has entered
  ASSERT_NE(exporter(), nullptr);
  EXPECT_EQ(exporter()->property("format").toString(), QStringLiteral("excel"));
  captureScreens(QStringLiteral("ExportDataScreen"));

  QTemporaryDir saves;
  const QString workbook = QDir(saves.path()).filePath(QStringLiteral("my-data.xlsx"));
  const QByteArray xlsx = exportAndSave(QStringLiteral("excel"), workbook, QStringLiteral("ExportDataScreen-ready"));
  ASSERT_TRUE(xlsx.startsWith("PK"));
  const QString sheets = run(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, QStringLiteral("xl/workbook.xml")});
  for (const char* name : {"Profile", "Stores", "Products", "Customers", "Sales", "Items sold"}) {
    EXPECT_TRUE(sheets.contains(QStringLiteral("name=\"%1\"").arg(QString::fromUtf8(name)))) << name;
  }
  // Products are named: never sold, so only their own rows carry these names.
  const QString strings =
      run(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, QStringLiteral("xl/sharedStrings.xml")});
  for (const char* name : kUnsoldProducts) EXPECT_TRUE(strings.contains(QString::fromUtf8(name))) << name;

  exportAndSave(QStringLiteral("csv"), QDir(saves.path()).filePath(QStringLiteral("my-data.csv")),
                QStringLiteral("ExportDataScreen-csv"));
  // The save dialog in either theme and language.
  lookAtTheSaveDialogEverywhere();
  QFile csvFile(QDir(saves.path()).filePath(QStringLiteral("my-data.csv")));
  ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
  const QByteArray csv = csvFile.readAll();
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF# Profile (1)\n"));
  EXPECT_TRUE(csv.contains("\n\n# Stores (2)\n"));
  EXPECT_TRUE(csv.contains("Boutique Akwa"));
  // Every row of the products table starts with the product's name.
  const qsizetype products = csv.indexOf("# Products (");
  ASSERT_GE(products, 0);
  const qsizetype title = csv.indexOf('\n', products) + 1;
  const QStringList productRows =
      QString::fromUtf8(csv.mid(title, csv.indexOf("\n\n", title) - title)).split(QStringLiteral("\r\n"));
  ASSERT_GT(productRows.size(), 1);
  for (qsizetype i = 1; i < productRows.size(); ++i) {
    EXPECT_FALSE(productRows[i].startsWith(QLatin1Char(','))) << "an unnamed product: " << productRows[i].toStdString();
  }
  for (const char* name : kUnsoldProducts) EXPECT_TRUE(csv.contains(name)) << name;

  const QString report = QDir(saves.path()).filePath(QStringLiteral("my-data.pdf"));
  const QByteArray pdf = exportAndSave(QStringLiteral("pdf"), report, QStringLiteral("ExportDataScreen-pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), report, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("Qiro, Data Export")));
  EXPECT_TRUE(text.contains(QStringLiteral("Stores (2)")));
  EXPECT_TRUE(text.contains(QStringLiteral("Boutique Akwa")));
  for (const char* name : kUnsoldProducts) EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
  EXPECT_TRUE(text.contains(QStringLiteral("Page 1 of "))) << "the page footer";

  // The backend was asked once per export.
  EXPECT_EQ(requestsTo("GET", "/account/export").size(), 3u);
}

}  // namespace
}  // namespace qiro::e2e

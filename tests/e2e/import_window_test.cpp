// Importing products in the real window: the owner opens the import screen
// from the inventory list, saves the template through the save dialog (once
// where they type, once where the dialog starts: the documents folder, where
// the file stays after Qiro has closed),
// picks a workbook written by LibreOffice in the file dialog, matches the
// columns, reviews and imports the rows, and "Done" returns to the list,
// which shows the new products. The backend receives the valid rows once.
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QUrl>
#include <QTemporaryDir>

#include "file_dialog.h"

namespace qiro::e2e {
namespace {

// The committed workbook the import tests read.
constexpr const char* kWorkbook = QIRO_SOURCE_DIR "/tests/features/inventory_import/files/book_libreoffice.xlsx";

class ImportWindowTest : public FileDialogWindowTest {
 protected:
  // Where the import stands, for a failure's message: the route, the
  // screen's step, and what the screen reported.
  std::string progress() {
    QString out = QStringLiteral("at ") + location();
    if (QQuickItem* screen = find(QStringLiteral("importProductsScreen"))) {
      if (QObject* importer = screen->property("importer").value<QObject*>()) {
        out += QStringLiteral(", step ") + importer->property("step").toString() +
               QString::fromLatin1(importer->property("busy").toBool() ? " (busy)" : "") + QStringLiteral(", error \"") +
               importer->property("errorText").toString() + QStringLiteral("\"");
      }
    }
    const QString snack = textOf(QStringLiteral("snackMessage"));
    if (!snack.isEmpty()) out += QStringLiteral(", snack bar \"") + snack + QStringLiteral("\"");
    return out.toStdString();
  }

  // Requests whose path ends with `suffix`.
  std::vector<devbackend::RecordedRequest> requestsEndingWith(const std::string& method, const std::string& suffix) {
    std::vector<devbackend::RecordedRequest> out;
    for (const auto& r : backend().requests()) {
      if (r.method == method && r.path.size() >= suffix.size() &&
          r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0) {
        out.push_back(r);
      }
    }
    return out;
  }
};

TEST_F(ImportWindowTest, TheOwnerImportsAWorkbookAndTheListShowsItsProducts) {
  startApp();
  signInAsOwner();
  // The list and its header are not redrawn under the clicks that follow.
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/inventory"));
  ASSERT_NE(waitFor(QStringLiteral("inventoryScreen")), nullptr);
  settle(400ms);
  click(QStringLiteral("importButton"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/import-products"))) << location().toStdString();
  ASSERT_NE(waitFor(QStringLiteral("importIntro")), nullptr);
  settle(400ms);  // the page has entered

  // "Download template": the template saved where the save dialog says.
  QTemporaryDir saves;
  const QString templateFile = QDir(saves.path()).filePath(QStringLiteral("my template.csv"));
  click(QStringLiteral("importDownloadTemplate"));
  ASSERT_TRUE(answerFileDialog(templateFile));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(templateFile); })) << progress();
  QFile saved(templateFile);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(saved.readAll().startsWith("Name,Cost price,Selling price,Quantity,"));

  // Accepted as it opens, the save dialog keeps the template in the user's
  // documents under its own name, and its button says it saves.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString keptTemplate = QDir(documents).filePath(QStringLiteral("qiro_product_template.csv"));
  QObject* saveDialog =
      find(QStringLiteral("importProductsScreen"))->findChild<QObject*>(QStringLiteral("importTemplateSaveDialog"));
  ASSERT_NE(saveDialog, nullptr);
  click(QStringLiteral("importDownloadTemplate"));
  ASSERT_TRUE(waitUntil([&] { return saveDialog->property("visible").toBool(); }));
  EXPECT_EQ(saveDialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(documents));
  QQuickItem* save = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (save = buttonSaying(QStringLiteral("Save"))) != nullptr; }));
  EXPECT_EQ(buttonSaying(QStringLiteral("Open")), nullptr);
  settle(400ms);  // its opening transition ends
  click(save);
  ASSERT_TRUE(waitUntil([&] { return !saveDialog->property("visible").toBool(); }));
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(keptTemplate); })) << progress();

  // An open dialog starts in the home folder.
  QObject* openDialog =
      find(QStringLiteral("importProductsScreen"))->findChild<QObject*>(QStringLiteral("importFileDialog"));
  ASSERT_NE(openDialog, nullptr);

  click(QStringLiteral("importChooseFile"));
  ASSERT_TRUE(waitUntil([&] { return openDialog->property("visible").toBool(); }));
  EXPECT_EQ(openDialog->property("currentFolder").toUrl(), QUrl::fromLocalFile(QDir::homePath()));
  ASSERT_TRUE(answerFileDialog(QString::fromUtf8(kWorkbook)));
  ASSERT_NE(waitFor(QStringLiteral("importMapping")), nullptr) << progress();
  // The rows follow the page: the columns are matched once the sheet is read.
  EXPECT_NE(waitFor(QStringLiteral("importMappingRow_imei")), nullptr);
  captureScreens(QStringLiteral("ImportProductsScreen-mapping"));
  click(QStringLiteral("importContinue"));

  ASSERT_NE(waitFor(QStringLiteral("importPreview")), nullptr) << progress();
  QQuickItem* send = waitFor(QStringLiteral("importSend"));
  ASSERT_NE(send, nullptr);
  EXPECT_TRUE(send->property("enabled").toBool()) << progress();
  captureScreens(QStringLiteral("ImportProductsScreen-preview"));
  const std::size_t fetchesBefore = requestsEndingWith("GET", "/products").size();
  click(send);

  ASSERT_NE(waitFor(QStringLiteral("importCompleteTitle"), 20s), nullptr) << progress();
  captureScreens(QStringLiteral("ImportProductsScreen-result"));
  const auto imports = requestsEndingWith("POST", "/product-import");
  ASSERT_EQ(imports.size(), 1) << progress();
  EXPECT_NE(imports[0].body.find("\"Rice 5kg\""), std::string::npos) << imports[0].body;
  EXPECT_NE(imports[0].body.find("\"mode\":\"skip\""), std::string::npos) << imports[0].body;
  // After the import the device fetches the store's products.
  EXPECT_TRUE(waitUntil([&] { return requestsEndingWith("GET", "/products").size() > fetchesBefore; })) << progress();

  click(QStringLiteral("importDone"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/inventory"))) << location().toStdString();
  QQuickItem* search = waitFor(QStringLiteral("inventorySearch"));
  ASSERT_NE(search, nullptr);
  settle(400ms);
  click(search);
  type("Rice");
  EXPECT_TRUE(waitUntil([&] { return findByPrefixShowing(QStringLiteral("productCard_"), "Rice 5kg") != nullptr; }))
      << "the imported product is listed; the search field shows \"" << textOf(QStringLiteral("inventorySearch")).toStdString()
      << "\", " << progress();

  // What the user saved is theirs: still there once Qiro has closed, alone
  // in their documents (Qiro keeps its own files elsewhere).
  stopApp();
  QFile kept(keptTemplate);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << keptTemplate.toStdString();
  EXPECT_TRUE(kept.readAll().startsWith("Name,Cost price,Selling price,Quantity,"));
  EXPECT_EQ(QDir(documents).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("qiro_product_template.csv")});
}

}  // namespace
}  // namespace qiro::e2e

// Sharing a sale again from the transactions ledger in the real window:
// its receipt, then its invoice, each opens in the document preview, "Save
// a copy" opens the save dialog, a path is typed into it, and the PDF saved
// there reads back as that document of that sale.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QTemporaryDir>

#include "file_dialog.h"

namespace qiro::e2e {
namespace {

const QString kReshareProduct = QStringLiteral("Wired earphones");

class ReshareWindowTest : public FileDialogWindowTest {
 protected:
  static QString pdfText(const QString& file) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
};

TEST_F(ReshareWindowTest, TheReceiptAndTheInvoiceOfALedgerSaleAreSavedThroughTheSaveDialog) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());
  pushRoute(QStringLiteral("/pos"));
  ASSERT_TRUE(sellOneInCash(kReshareProduct));
  QQuickItem* done = waitFor(QStringLiteral("saleCompletedScreen"));
  ASSERT_NE(done, nullptr);
  const QString saleId = done->property("saleId").toString();
  ASSERT_FALSE(saleId.isEmpty());
  settle(1500ms);  // the celebration ends

  pushRoute(QStringLiteral("/transactions"));
  ASSERT_NE(waitFor(QStringLiteral("ledgerRow_") + saleId, 20s), nullptr);
  settle(400ms);

  struct Share {
    const char* button;
    const char* file;
    const char* printed;     // on this document
    const char* notPrinted;  // on the other one
  };
  const Share shares[] = {
      {"detailsShareReceipt", "receipt copy.pdf", "Payment method", "INVOICE"},
      {"detailsShareInvoice", "invoice copy.pdf", "INVOICE", "Payment method"},
  };
  QTemporaryDir saves;
  for (const Share& share : shares) {
    SCOPED_TRACE(share.button);
    QQuickItem* row = waitFor(QStringLiteral("ledgerRow_") + saleId);
    ASSERT_NE(row, nullptr);
    scrollIntoView(row);
    click(row);
    QQuickItem* button = waitFor(QString::fromLatin1(share.button));
    ASSERT_NE(button, nullptr);
    settle(400ms);  // the sheet has risen
    scrollIntoView(button);
    click(button);
    ASSERT_NE(waitFor(QStringLiteral("documentPreview"), 20s), nullptr);
    settle(400ms);

    const QString target = QDir(saves.path()).filePath(QString::fromLatin1(share.file));
    click(QStringLiteral("previewSave"));
    ASSERT_TRUE(answerFileDialog(target));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(target); })) << "nothing saved at " << target.toStdString();
    EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("previewStatus")) == QStringLiteral("Copy saved"); }))
        << "status: " << textOf(QStringLiteral("previewStatus")).toStdString();

    const QString text = pdfText(target);
    EXPECT_TRUE(text.contains(kReshareProduct)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLatin1(share.printed))) << text.toStdString();
    EXPECT_FALSE(text.contains(QString::fromLatin1(share.notPrinted))) << text.toStdString();

    click(QStringLiteral("previewClose"));
    ASSERT_TRUE(waitUntil([&] { return find(QStringLiteral("documentPreview")) == nullptr; }));
    settle(300ms);
  }
}

}  // namespace
}  // namespace qiro::e2e

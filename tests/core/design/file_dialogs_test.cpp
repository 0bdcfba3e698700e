// A file dialog whose window Qt cannot build is not opened: the user reads
// why in the snack bar, and the screen stays as it was.
#include <gtest/gtest.h>

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>

#include <memory>

#include "core/design/file_dialogs.h"
#include "core/design/palette.h"
#include "core/design/snack_bar.h"

namespace qiro::design {
namespace {

class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Dialogs\n"
                      "Item { property string typed: \"Rice 5kg\"\n"
                      "  FileDialog { objectName: \"dialog\"; fileMode: FileDialog.SaveFile } }",
                      QUrl(QStringLiteral("qrc:/tests/FileDialogForm.qml")));
    form.reset(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(form) << component.errorString().toStdString();
    form->setParentItem(&host);
    dialog = form->findChild<QObject*>(QStringLiteral("dialog"));
    ASSERT_NE(dialog, nullptr);
  }

  // A QML file that imports `module`.
  QUrl implementationImporting(const QString& module) {
    const QString path = folder.filePath(QStringLiteral("Impl.qml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("import %1\nQtObject {}\n").arg(module).toUtf8());
    return QUrl::fromLocalFile(path);
  }

  QTemporaryDir folder;
  QQmlEngine engine;
  SnackBarHost host;
  std::unique_ptr<QQuickItem> form;
  QObject* dialog = nullptr;
  FileDialogs dialogs;
};

TEST_F(FileDialogsTest, AWindowThatCannotBeBuiltIsReportedAndNotOpened) {
  dialogs.setImplementation(implementationImporting(QStringLiteral("Qiro.NoSuchDialogModule")));

  EXPECT_FALSE(dialogs.open(dialog, form.get()));
  EXPECT_FALSE(dialog->property("visible").toBool());
  EXPECT_EQ(host.message(), QStringLiteral("The file window could not be opened."));
  EXPECT_EQ(host.backgroundColor(), QColor::fromRgba(palette::error));
  EXPECT_EQ(form->property("typed").toString(), QStringLiteral("Rice 5kg")) << "the form is left as it was";

  // Asked again, the same answer (the check is kept, the message repeated).
  EXPECT_FALSE(dialogs.open(dialog, form.get()));
  EXPECT_EQ(host.waiting(), 1u);
}

TEST_F(FileDialogsTest, WithoutADialogNothingOpensAndTheUserIsTold) {
  EXPECT_FALSE(dialogs.open(nullptr, form.get()));
  EXPECT_EQ(host.message(), QStringLiteral("The file window could not be opened."));
}

TEST_F(FileDialogsTest, QtsOwnFileWindowBuildsWithTheInstalledModules) {
  // What scripts/install-deps installs must be enough for the window the
  // application opens (Qt.labs.folderlistmodel among its imports).
  QQmlComponent component(&engine, dialogs.implementation(), QQmlComponent::PreferSynchronous);
  EXPECT_TRUE(component.isReady()) << component.errorString().toStdString();
}

}  // namespace
}  // namespace qiro::design

// Categories in the real window: the owner copies the phones category,
// renames the copy, saves it (the backend gets the PUT), finds it listed and
// deletes it (the backend gets the DELETE); the salesperson, without the
// right to manage inventory, gets the lock panel.
#include <QQuickItem>
#include <QQuickWindow>

#include <X11/keysym.h>

#include <algorithm>
#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class CategoriesWindowTest : public AppWindowTest {
 protected:
  // Scrolls the flickable named `name` so that `item` is in view.
  void scrollTo(const QString& name, QQuickItem* item) {
    QQuickItem* page = waitFor(name);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(item, nullptr);
    QQuickItem* content = page->property("contentItem").value<QQuickItem*>();
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
    page->setProperty("contentY", std::clamp<qreal>(y - page->height() / 3, 0, most));
    settle(300ms);
  }
  // Requests for the category `id` with `method`.
  std::size_t categoryRequests(const std::string& method, const std::string& id) {
    std::size_t n = 0;
    for (const auto& r : backend().requests()) {
      if (r.method == method && r.path.find("/categories/" + id) != std::string::npos) ++n;
    }
    return n;
  }
};

TEST_F(CategoriesWindowTest, TheOwnerCopiesAPhonesCategorySavesAndDeletesIt) {
  startApp();
  signInAsOwner();
  pushRoute(QStringLiteral("/categories"));

  // A Qiro row opens the editor on an unsaved copy.
  click(QStringLiteral("managerRow_qiro.builtin.phones"));
  ASSERT_TRUE(waitForLocation(QStringLiteral("/categories/edit")));
  QQuickItem* name = waitFor(QStringLiteral("categoryName"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->property("text").toString(), QStringLiteral("Phones & Electronics (copy)"));
  EXPECT_EQ(textOf(QStringLiteral("editorTitle")), QStringLiteral("Edit category"));
  click(name);
  key(XK_End);
  for (int i = 0; i < 40; ++i) key(XK_BackSpace);
  type("Used phones");
  // The last keys may still be on their way through the X server.
  EXPECT_TRUE(waitUntil([&] { return textOf(QStringLiteral("previewName")) == QStringLiteral("Used phones"); }))
      << textOf(QStringLiteral("previewName")).toStdString();
  captureScreens(QStringLiteral("CategoryEditorScreen"));

  // Saved: back on the manager, listed among the store's own.
  QQuickItem* save = waitFor(QStringLiteral("saveCategoryButton"));
  scrollTo(QStringLiteral("editorPage"), save);
  click(save);
  ASSERT_TRUE(waitForLocation(QStringLiteral("/categories"), 15s)) << location().toStdString();
  QQuickItem* row = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (row = findByPrefixShowing(QStringLiteral("managerRow_"), QStringLiteral("Used phones"))); }));
  const std::string id = row->objectName().mid(QStringLiteral("managerRow_").size()).toStdString();
  captureScreens(QStringLiteral("CategoryManagerScreen"));
  EXPECT_TRUE(waitUntil([&] { return categoryRequests("PUT", id) >= 1; }, 30s));

  // Deleted through its menu and the confirmation.
  click(QString::fromStdString("rowMenu_" + id));
  click(QStringLiteral("menuDelete"));
  click(QStringLiteral("deleteConfirm"));
  EXPECT_TRUE(waitUntil([&] { return !findByPrefixShowing(QStringLiteral("managerRow_"), QStringLiteral("Used phones")); }));
  EXPECT_TRUE(waitUntil([&] { return categoryRequests("DELETE", id) >= 1; }, 30s));
  // The PUT went before the DELETE.
  std::vector<std::string> order;
  for (const auto& r : backend().requests()) {
    if (r.path.find("/categories/" + id) != std::string::npos) order.push_back(r.method);
  }
  ASSERT_FALSE(order.empty());
  EXPECT_EQ(order.front(), "PUT");
  EXPECT_EQ(order.back(), "DELETE");
}

TEST_F(CategoriesWindowTest, TheSalespersonGetsTheLockPanel) {
  startApp();
  signInAsSalesperson();
  pushRoute(QStringLiteral("/categories"));
  ASSERT_NE(waitFor(QStringLiteral("lockPanel")), nullptr);
  EXPECT_EQ(textOf(QStringLiteral("lockTitle")), QStringLiteral("No permission"));
  EXPECT_EQ(find(QStringLiteral("managerList")), nullptr);
  EXPECT_EQ(find(QStringLiteral("newCategoryButton")), nullptr);
}

}  // namespace
}  // namespace qiro::e2e

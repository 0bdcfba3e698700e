// The list screens with a floating button, in the real window with the demo
// store's data: scrolled to its end, each list leaves room under its last
// row, so the button never covers that row (its amount or status at the
// right edge), in the full window and narrowed, in a window short enough
// for the longer lists to scroll.
#include <QQuickItem>
#include <QQuickWindow>

#include <string>

#include "app_window.h"

namespace qiro::e2e {
namespace {

class FloatingButtonWindowTest : public AppWindowTest {
 protected:
  // The row of `list` (a ListView) drawn lowest: a delegate, not its header
  // or footer; null when the list shows none.
  static QQuickItem* lastRow(QQuickItem* list) {
    auto* content = list->property("contentItem").value<QQuickItem*>();
    if (!content) return nullptr;
    const auto header = list->property("headerItem").value<QQuickItem*>();
    const auto footer = list->property("footerItem").value<QQuickItem*>();
    QQuickItem* last = nullptr;
    for (QQuickItem* row : content->childItems()) {
      if (row == header || row == footer || !row->isVisible() || row->height() <= 0) continue;
      if (!last || row->y() + row->height() > last->y() + last->height()) last = row;
    }
    return last;
  }

  // At each window size: the list named `listName` scrolled to its end, its
  // last row clear of the button named `buttonName`.
  void expectLastRowClear(const char* listName, const char* buttonName) {
    SCOPED_TRACE(listName);
    for (const auto& [width, height] : {std::pair{1280, 480}, std::pair{500, 480}}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      window()->resize(width, height);
      settle(400ms);
      QQuickItem* list = waitFor(QString::fromLatin1(listName), 20s);
      QQuickItem* button = waitFor(QString::fromLatin1(buttonName));
      ASSERT_TRUE(list && button);
      ASSERT_TRUE(list->inherits("QQuickListView")) << list->metaObject()->className();
      // As far down as the wheel takes it: the end of the rows and the
      // list's own room below them.
      const auto real = [&](const char* name) { return list->property(name).toReal(); };
      const qreal end = real("originY") + real("contentHeight") + real("bottomMargin") - list->height();
      if (end > real("contentY")) list->setProperty("contentY", end);
      settle(400ms);
      QQuickItem* row = lastRow(list);
      ASSERT_NE(row, nullptr);
      const QRectF rowAt = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
      const QRectF buttonAt = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
      EXPECT_FALSE(rowAt.intersects(buttonAt))
          << "the last row (" << rowAt.y() << " to " << rowAt.bottom() << ") under the button (" << buttonAt.y()
          << " to " << buttonAt.bottom() << ")";
    }
    window()->resize(1280, 720);
    settle(400ms);
  }
};

TEST_F(FloatingButtonWindowTest, TheLastRowOfEachListStaysClearOfTheFloatingButton) {
  startApp();
  signInAsOwner();
  ASSERT_TRUE(waitForStorePull());

  pushRoute(QStringLiteral("/inventory"));
  ASSERT_TRUE(waitUntil([&] { return findByPrefix(QStringLiteral("productCard_")) != nullptr; }, 20s));
  expectLastRowClear("inventoryList", "addProductButton");
  expectLastRowClear("inventoryList", "voiceButton");

  pushRoute(QStringLiteral("/invoices"));
  click(waitFor(QStringLiteral("invoiceFilter_all"), 20s));
  expectLastRowClear("invoicesList", "invoicesNew");

  pushRoute(QStringLiteral("/jobs"));
  expectLastRowClear("jobsList", "jobsNew");

  pushRoute(QStringLiteral("/expenses"));
  expectLastRowClear("expenseList", "expenseAdd");

  pushRoute(QStringLiteral("/credits"));
  expectLastRowClear("creditBookList", "creditBookAdd");
}

}  // namespace
}  // namespace qiro::e2e

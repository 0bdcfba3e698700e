#pragma once
// The full-screen viewer's state: the page shown, whether it is zoomed, and
// one zoom-and-pan transformation per page, made on the page's first display
// and kept until the viewer closes (a page scrolled away and back keeps its
// zoom). When a gesture ends the page's largest axis scale decides: above
// 1.01 the page counts as zoomed and the pager stops swiping. Turning to
// another page clears the zoomed flag.
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <map>

namespace qiro {

class PhotoViewerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int currentIndex READ currentIndex NOTIFY changed)
  Q_PROPERTY(bool zoomed READ zoomed NOTIFY changed)
  Q_PROPERTY(int transformCount READ transformCount NOTIFY changed)

 public:
  static constexpr double kZoomedAbove = 1.01;

  using QObject::QObject;

  int currentIndex() const { return current_; }
  bool zoomed() const { return zoomed_; }
  int transformCount() const { return static_cast<int>(transforms_.size()); }

  // The viewer opens at `index`.
  Q_INVOKABLE void start(int index);
  // The pager settled on `index`.
  Q_INVOKABLE void turnTo(int index);
  // The page's transformation {scale, x, y}, made (identity) on first use.
  Q_INVOKABLE QVariantMap transformOf(int index);
  // A zoom or pan gesture on `index` ended with these axis scales and offset.
  Q_INVOKABLE void gestureEnded(int index, double scaleX, double scaleY, double x, double y);
  // The viewer closes: every transformation is released.
  Q_INVOKABLE void release();

 signals:
  void changed();

 private:
  struct Transform {
    double scale = 1;
    double x = 0;
    double y = 0;
  };
  std::map<int, Transform> transforms_;
  int current_ = 0;
  bool zoomed_ = false;
};

}  // namespace qiro

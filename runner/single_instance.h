#pragma once
// One Qiro per data folder. The first start holds a lock in the application
// data folder, beside the boxes and the database it protects, and listens on
// a socket in the user's runtime folder named after that data folder; a
// later start on the same data finds the lock held, asks the running one to
// bring its window to the front and ends without opening the boxes, the
// database or a window of its own. Two homes in one session are two data
// folders, each with its own Qiro; the same home reached from another runtime
// folder is refused all the same (the lock is in the data folder), only its
// window cannot be asked for.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace qiro::host {

class SingleInstance : public QObject {
 public:
  enum class Role {
    first,    // this process is the one Qiro of its data folder
    raised,   // another one runs and brought its window to the front
    running,  // another one runs but did not answer
  };

  // `dataFolder`: the folder the lock protects (the application data folder
  // when empty); `socketFolder`: where the socket lives (the user's runtime
  // folder when empty).
  explicit SingleInstance(QString dataFolder = QString(), QString socketFolder = QString());
  ~SingleInstance() override;

  // Takes the lock, or asks the holder to come to the front.
  Role claim();
  // Called (in the first process) each time a later start asks to be shown.
  void onRaise(std::function<void()> raise) { raise_ = std::move(raise); }

 private:
  bool askHolderToRaise();
  void listen();

  QString lockPath_;
  QString socketPath_;
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> raise_;
};

}  // namespace qiro::host

#pragma once
// One Qiro per user. The first start holds a lock in the user's runtime
// folder and listens beside it; a later start finds the lock held, asks the
// running one to bring its window to the front and ends without opening the
// boxes, the database or a window of its own.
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
    first,    // this process is the one Qiro of the user
    raised,   // another one runs and brought its window to the front
    running,  // another one runs but did not answer
  };

  // `folder`: where the lock and the socket live (the user's runtime folder
  // when empty).
  explicit SingleInstance(QString folder = QString());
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

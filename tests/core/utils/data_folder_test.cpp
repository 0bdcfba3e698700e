// The private files of an earlier build, found in the user's documents, move
// into the application data folder once: whole, also when the move is cut
// short at any step and taken up at a later start, and never while an
// earlier build still runs on them or over data the new folder has already.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "core/utils/data_folder.h"

namespace qiro {
namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

// An earlier build's documents folder: the database with its log and index,
// the boxes (one in the middle of a compaction) with their locks, a cached
// logo, and a document of the user's own.
const Files kEarlierFiles{
    {"qiro_app.sqlite", "database pages"},
    {"qiro_app.sqlite-wal", "committed sales not yet in the database"},
    {"qiro_app.sqlite-shm", "index"},
    {"app_cache.box", "cached stores"},
    {"app_cache.lock", ""},
    {"settings.box", "language and theme"},
    {"settings.lock", ""},
    {"receipts.boxc", "receipt counters, compacted"},
    {"store_logo_1a2b3c", "logo bytes"},
    {"letter.odt", "the user's own"},
};
// What belongs in the data folder afterwards.
const Files kMoved{
    {"qiro_app.sqlite", "database pages"},
    {"qiro_app.sqlite-wal", "committed sales not yet in the database"},
    {"app_cache.box", "cached stores"},
    {"settings.box", "language and theme"},
    {"receipts.boxc", "receipt counters, compacted"},
    {"store_logo_1a2b3c", "logo bytes"},
};

void write(const fs::path& folder, const Files& files) {
  fs::create_directories(folder);
  for (const auto& [name, content] : files) std::ofstream(folder / name, std::ios::binary) << content;
}

// Every file below `folder` (by path relative to it) with its content.
Files read(const fs::path& folder) {
  Files files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ostringstream content;
    content << std::ifstream(entry.path(), std::ios::binary).rdbuf();
    files[fs::relative(entry.path(), folder).string()] = content.str();
  }
  return files;
}

struct Cut {};

class DataFolderMoveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root.isValid());
    documents = fs::path(root.path().toStdString()) / "Documents";
    data = fs::path(root.path().toStdString()) / "data";
    fs::create_directories(data);
  }

  QTemporaryDir root;
  fs::path documents;
  fs::path data;
};

// A test program's folders are its own: the data folder and the folder a
// save or an export offers (created when missing) lie in the program's
// temporary folder, never in the real home's Documents.
TEST(TestProgramFolders, WhatATestSavesStaysInItsOwnFolder) {
  const fs::path own = fs::path(qgetenv("XDG_DATA_HOME").toStdString());
  ASSERT_FALSE(own.empty());
  const auto inOwn = [&own](const fs::path& folder) {
    const std::string path = folder.lexically_normal().string();
    return path.starts_with(own.lexically_normal().string() + "/");
  };
  struct Case {
    const char* what;
    fs::path folder;
  };
  for (const Case& c : {Case{"the data folder", applicationDataFolder()}, Case{"the save folder", userSaveFolder()},
                        Case{"the earlier data folder", earlierDataFolder()}}) {
    EXPECT_TRUE(inOwn(c.folder)) << c.what << ": " << c.folder;
  }
}

TEST_F(DataFolderMoveTest, EveryPrivateFileMovesWholeAndTheUsersOwnStay) {
  write(documents, kEarlierFiles);

  const MoveResult result = movePrivateFiles(documents, data);

  EXPECT_EQ(result.outcome, MoveOutcome::moved) << result.detail;
  EXPECT_EQ(result.files, static_cast<int>(kMoved.size()));
  EXPECT_EQ(read(data), kMoved);
  EXPECT_EQ(read(documents), (Files{{"letter.odt", "the user's own"}}));
  for (const auto& [name, content] : kMoved) {
    EXPECT_EQ(fs::status(data / name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write)
        << name;
  }
  // A later start finds nothing left to move.
  EXPECT_EQ(movePrivateFiles(documents, data).outcome, MoveOutcome::nothingToMove);
  EXPECT_EQ(read(data), kMoved);
}

// The process killed after each step in turn (the step's work is on disk,
// nothing after it ran), then started again: the second start finishes the
// move with every file whole, wherever the first one stopped.
TEST_F(DataFolderMoveTest, AMoveCutShortAtAnyStepIsFinishedByTheNextStart) {
  for (int cutAfter = 0;; ++cutAfter) {
    SCOPED_TRACE("cut after step " + std::to_string(cutAfter));
    fs::remove_all(documents);
    fs::remove_all(data);
    fs::create_directories(data);
    write(documents, kEarlierFiles);

    int steps = 0;
    std::string cutAt;
    try {
      movePrivateFiles(documents, data, [&](std::string_view step) {
        if (steps++ == cutAfter) {
          cutAt = step;
          throw Cut{};
        }
      });
    } catch (const Cut&) {
    }
    SCOPED_TRACE("cut after \"" + cutAt + "\"");
    // Whatever the cut, every file is whole in one place or the other.
    const Files before = read(data);
    for (const auto& [name, content] : kMoved) {
      const bool inData = before.contains(name) && before.at(name) == content;
      const bool inDocuments = fs::exists(documents / name);
      EXPECT_TRUE(inData || inDocuments) << name << " is in neither folder";
    }

    const MoveResult next = movePrivateFiles(documents, data);
    EXPECT_NE(next.outcome, MoveOutcome::failed) << next.detail;
    EXPECT_EQ(read(data), kMoved);
    EXPECT_EQ(read(documents), (Files{{"letter.odt", "the user's own"}}));
    if (cutAt.empty()) break;  // the first start ran to the end
  }
}

TEST_F(DataFolderMoveTest, NothingMovesWhileAnEarlierBuildHoldsTheBoxes) {
  write(documents, kEarlierFiles);
  const int held = ::open((documents / "app_cache.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(movePrivateFiles(documents, data).outcome, MoveOutcome::oldFilesInUse);
  EXPECT_EQ(read(documents), kEarlierFiles);
  EXPECT_TRUE(read(data).empty());

  ::close(held);
  EXPECT_EQ(movePrivateFiles(documents, data).outcome, MoveOutcome::moved);
  EXPECT_EQ(read(data), kMoved);
}

TEST_F(DataFolderMoveTest, TheDataFoldersOwnDataIsNeverReplaced) {
  const std::map<std::string, Files> ownData{
      {"a database", {{"qiro_app.sqlite", "newer pages"}}},
      {"a box", {{"settings.box", "newer settings"}}},
      {"a compaction copy", {{"app_cache.boxc", "newer cache"}}},
  };
  for (const auto& [what, files] : ownData) {
    SCOPED_TRACE(what);
    fs::remove_all(documents);
    fs::remove_all(data);
    write(documents, kEarlierFiles);
    write(data, files);

    EXPECT_EQ(movePrivateFiles(documents, data).outcome, MoveOutcome::targetHasData);
    EXPECT_EQ(read(documents), kEarlierFiles);
    EXPECT_EQ(read(data), files);
  }
}

TEST_F(DataFolderMoveTest, ADocumentsFolderWithoutPrivateFilesIsLeftAlone) {
  write(documents, {{"letter.odt", "the user's own"}, {"qiro_app.sqlite.bak", "the user's copy"}});

  EXPECT_EQ(movePrivateFiles(documents, data).outcome, MoveOutcome::nothingToMove);
  EXPECT_EQ(movePrivateFiles(data / "missing", data).outcome, MoveOutcome::nothingToMove);
  EXPECT_TRUE(read(data).empty());
  EXPECT_EQ(read(documents).size(), 2u);
}

}  // namespace
}  // namespace qiro

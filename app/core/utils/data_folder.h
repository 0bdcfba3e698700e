#pragma once
// Where the application keeps its private files: the database (with its
// -wal and -shm), the key-value boxes with their lock files, the store logo
// cache, the voice recordings and the temporary copies of the import and the
// export. They live in the platform's application data folder (on Linux
// ${XDG_DATA_HOME:-~/.local/share}/Qiro/Qiro), owner-only, and never in the
// user's documents, which are the user's to browse.
//
// Earlier builds kept them in the user's documents folder. They are moved
// once, at start, before anything opens them (`movePrivateFiles`):
//   1. every private file found there is copied, and flushed to disk, into a
//      staging folder inside the data folder; a marker, written and flushed
//      last, says the copy is whole;
//   2. each staged file is renamed into the data folder, the database's log
//      and a box's compaction copy before the file they belong to;
//   3. the originals are removed, then the marker and the staging folder.
// A move cut short at any point is taken up at the next start: without the
// marker the staging folder is discarded and the copy starts over (the
// originals were not touched yet); with it the renames and the removals are
// finished. Nothing is moved while another process holds a box of the old
// folder (an earlier build still running on those files), nor when the data
// folder already holds a database or a box of its own: the old files then
// stay where they are, and the answer says why.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace qiro {

// The application data folder, made (owner-only) when missing; empty when
// the platform names none or it cannot be made.
std::filesystem::path applicationDataFolder();

// The folder earlier builds kept the private files in (the user's documents).
std::filesystem::path earlierDataFolder();

// The folder of the temporary copies (a folder of the data folder, made when
// missing); empty when there is no data folder.
std::filesystem::path temporaryFilesFolder();

// Removes what a process that ended without cleaning up left in
// temporaryFilesFolder(); once a process, before it makes copies of its own,
// and only while no other process uses the data folder.
void clearTemporaryFiles();

// Where a file the user saves starts: their documents folder, else their
// downloads folder, else a documents folder made for it, else their home.
std::filesystem::path userSaveFolder();

enum class MoveOutcome {
  nothingToMove,  // no private file in the old folder
  moved,          // every one is now in the data folder
  oldFilesInUse,  // another process holds a box there: nothing was touched
  targetHasData,  // the data folder has a database or a box of its own
  failed,         // a copy or a rename failed; the originals are untouched
};

struct MoveResult {
  MoveOutcome outcome = MoveOutcome::nothingToMove;
  int files = 0;       // files now in the data folder that came from `from`
  std::string detail;  // what failed or what was in the way
};

// Moves the private files of `from` into `to` as described above. `afterStep`
// (tests) is called after each step that changed something on disk, with
// the step's name.
MoveResult movePrivateFiles(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::function<void(std::string_view step)>& afterStep = {});

}  // namespace qiro

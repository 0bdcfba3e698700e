#pragma once
// Picked pictures are never uploaded from where the user keeps them: a JPEG
// copy, scaled down to at most 1400 px on its longer side (smaller pictures
// keep their size) at quality 85, goes into the application's photo cache
// folder first, and that copy is what the slots show and the uploads send.
#include <QImage>

#include <filesystem>

#include "core/error/result.h"

namespace qiro::photo_files {

inline constexpr int kMaxSide = 1400;
inline constexpr int kJpegQuality = 85;

// <cache location>/photos (not created here).
std::filesystem::path cacheFolder();

// The picture at `source` with its orientation tag applied, scaled down to
// at most `maxSide` px on its longer side (a smaller one keeps its size).
// Fails (InvalidInput) when it is not a readable picture.
Result<QImage> readPictureWithin(const std::filesystem::path& source, int maxSide);

// Writes the copy into `folder` (created when missing) under a new name and
// returns its path. The picture's own orientation tag is applied. Fails
// (InvalidInput) when `source` is not a readable picture, (Permanent) when
// the copy cannot be written.
Result<std::filesystem::path> writeJpegCopy(const std::filesystem::path& source, const std::filesystem::path& folder);

}  // namespace qiro::photo_files

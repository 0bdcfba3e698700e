#pragma once
// Recording the owner's voice into a file. On Linux the recorder runs the
// first installed command-line capture tool (pw-record, parecord, arecord,
// in that order) as a child process writing a WAV file: 16,000 Hz, one
// channel, signed 16-bit little-endian samples, sent as "audio/wav". The
// child is started directly with its argument list (the output path last),
// never through a shell, and never outlives the recorder.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/error/result.h"
#include "core/utils/task.h"

class QProcess;

namespace qiro {

class VoiceRecorder {
 public:
  virtual ~VoiceRecorder() = default;
  // May the microphone be used.
  virtual Task<bool> hasPermission() = 0;
  // Begins recording into `path`.
  virtual Task<Result<>> start(std::filesystem::path path) = 0;
  // Ends the recording: the finished file, or none when nothing was
  // recording (a second stop while one is under way also gives none).
  virtual Task<Result<std::optional<std::filesystem::path>>> stop() = 0;
  // Ends any recording at once and releases the recorder.
  virtual void dispose() = 0;
  // The MIME type the recordings are sent as.
  virtual std::string_view mimeType() const = 0;
  // The file name extension of the recordings, without the dot.
  virtual std::string_view fileExtension() const = 0;
};

enum class LinuxCaptureTool { PwRecord, Parecord, Arecord };

// The tools in the order they are looked for.
inline constexpr LinuxCaptureTool kLinuxCaptureTools[] = {LinuxCaptureTool::PwRecord, LinuxCaptureTool::Parecord,
                                                          LinuxCaptureTool::Arecord};
// What to install when no tool is found, in the same order.
inline constexpr std::string_view kCaptureToolPackages = "pipewire-bin, pulseaudio-utils, alsa-utils";

std::string_view programOf(LinuxCaptureTool tool);
// The tool's arguments for a recording into `path` (the path last).
std::vector<std::string> captureToolArguments(LinuxCaptureTool tool, const std::filesystem::path& path);

// A WAV file whose RIFF or data size was left 0 (the tool was interrupted
// before it could write them) gets them from the file's length. Other
// files are left alone. False when the file cannot be read or written.
bool patchWavSizes(const std::filesystem::path& path);

class CaptureToolRecorder : public VoiceRecorder {
 public:
  CaptureToolRecorder(std::string executable, LinuxCaptureTool tool);
  ~CaptureToolRecorder() override;
  CaptureToolRecorder(const CaptureToolRecorder&) = delete;
  CaptureToolRecorder& operator=(const CaptureToolRecorder&) = delete;

  Task<bool> hasPermission() override;
  Task<Result<>> start(std::filesystem::path path) override;
  Task<Result<std::optional<std::filesystem::path>>> stop() override;
  void dispose() override;
  std::string_view mimeType() const override { return "audio/wav"; }
  std::string_view fileExtension() const override { return "wav"; }

  const std::string& executable() const { return executable_; }
  LinuxCaptureTool tool() const { return tool_; }

 private:
  std::string executable_;
  LinuxCaptureTool tool_;
  std::unique_ptr<QProcess> process_;
  std::optional<std::filesystem::path> path_;
  bool stopping_ = false;
};

// A recorder over the first tool found in `searchPaths` (the system's
// search path when empty), or none when no tool is installed.
std::unique_ptr<VoiceRecorder> buildVoiceRecorder(const std::vector<std::string>& searchPaths = {});

}  // namespace qiro

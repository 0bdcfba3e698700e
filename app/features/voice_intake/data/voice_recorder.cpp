/*
 * Records by running a capture tool as a child process and ends it so that the WAV file it leaves
 * can be read. A recording goes from start(), which launches the tool and watches it briefly, to
 * stop(), which ends it in growing steps and has patchWavSizes() complete the header. dispose()
 * cuts in at any moment and drops the child. All three share process_, path_ and stopping_, so
 * after each wait start() and stop() check that process_ is still the child they began with.
 */
#include "features/voice_intake/data/voice_recorder.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QCoroProcess>

#include <signal.h>
#include <sys/types.h>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/utils/log.h"

namespace qiro {
namespace voice_recorder_detail {

// How long a tool may take to show it could not start recording, and how
// long each way of ending it is given.
constexpr std::chrono::milliseconds kStartGrace{300};
// Also bounds the wait for the tool to start, in start().
constexpr std::chrono::milliseconds kInterruptWait{3000};
constexpr std::chrono::milliseconds kTerminateWait{1000};

// Needs four bytes from `at` on. The cast to unsigned keeps a byte of 0x80 or more from spreading
// its sign bit: 24 08 00 00 (hex) reads as 0x0824, which is 2084.
std::uint32_t readLe32(const QByteArray& bytes, qsizetype at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return v;
}

QByteArray le32(std::uint32_t v) {
  QByteArray out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return out;
}

}  // namespace voice_recorder_detail

std::string_view programOf(LinuxCaptureTool tool) {
  switch (tool) {
    case LinuxCaptureTool::PwRecord: return "pw-record";
    case LinuxCaptureTool::Parecord: return "parecord";
    case LinuxCaptureTool::Arecord: return "arecord";
  }
  return "arecord";
}

std::vector<std::string> captureToolArguments(LinuxCaptureTool tool, const std::filesystem::path& path) {
  std::vector<std::string> args;
  switch (tool) {
    case LinuxCaptureTool::PwRecord: args = {"--rate=16000", "--channels=1", "--format=s16"}; break;
    case LinuxCaptureTool::Parecord:
      args = {"--rate=16000", "--channels=1", "--format=s16le", "--file-format=wav"};
      break;
    case LinuxCaptureTool::Arecord: args = {"-q", "-f", "S16_LE", "-r", "16000", "-c", "1", "-t", "wav"}; break;
  }
  args.push_back(path.string());
  return args;
}

// True also covers a file that is not a WAV or needs no change, so stop() fails only on a file it
// could not open or write.
bool patchWavSizes(const std::filesystem::path& path) {
  namespace d = voice_recorder_detail;
  QFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::ReadWrite)) return false;
  const qsizetype length = file.size();
  // Below 12 bytes there is no full RIFF/WAVE header, and a longer file than this has no size that
  // fits the 32-bit fields.
  if (length < 12 || length > 0xFFFFFFFFLL) return true;
  QByteArray head = file.read(std::min<qsizetype>(length, 4096));
  if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return true;
  // The RIFF size leaves out the 8 bytes of its own tag and size: a file of 32,044 bytes gets
  // 32,036.
  if (d::readLe32(head, 4) == 0) {
    file.seek(4);
    file.write(d::le32(static_cast<std::uint32_t>(length - 8)));
  }
  // Chunks follow the 12-byte header, each with a 4-byte tag and a 4-byte size. A 16-byte "fmt "
  // chunk at 12 puts the next one at 12 + 8 + 16 = 36.
  qsizetype at = 12;
  while (at + 8 <= head.size()) {
    const std::uint32_t size = d::readLe32(head, at + 4);
    if (head.mid(at, 4) == "data") {
      // The samples run to the end of the file: with "data" at 36 in a file of 32,044 bytes the
      // size is 32,000, one second of sound.
      if (size == 0) {
        file.seek(at + 4);
        file.write(d::le32(static_cast<std::uint32_t>(length - at - 8)));
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return file.flush();
}

CaptureToolRecorder::CaptureToolRecorder(std::string executable, LinuxCaptureTool tool)
    : executable_(std::move(executable)), tool_(tool) {}

CaptureToolRecorder::~CaptureToolRecorder() { dispose(); }

// There is nothing to ask beforehand; a microphone the tool cannot open shows in start(), when the
// tool ends early.
Task<bool> CaptureToolRecorder::hasPermission() { co_return true; }

Task<Result<>> CaptureToolRecorder::start(std::filesystem::path path) {
  namespace d = voice_recorder_detail;
  // At most one child runs at a time; an earlier recording is dropped, not finished.
  dispose();
  auto process = std::make_unique<QProcess>();
  QStringList arguments;
  for (const auto& a : captureToolArguments(tool_, path)) arguments << QString::fromStdString(a);
  process->setProgram(QString::fromStdString(executable_));
  process->setArguments(arguments);
  // Input and output go nowhere, but the error stream stays readable for the message logged below.
  process->setStandardInputFile(QProcess::nullDevice());
  process->setStandardOutputFile(QProcess::nullDevice());
  QProcess* running = process.get();
  // Stored before the first wait so that dispose() can reach the child meanwhile.
  process_ = std::move(process);
  stopping_ = false;
  // While path_ is empty, stop() answers that nothing was recording, so it does not touch a child
  // that is still starting.
  path_.reset();
  running->start();
  const bool started = co_await qCoro(running).waitForStarted(d::kInterruptWait);
  if (process_.get() != running) co_return fail(ErrorKind::Permanent, "The recording was abandoned");
  if (!started) {
    // Read before the reset, which destroys the process.
    const std::string why = running->errorString().toStdString();
    process_.reset();
    logLine("Voice", std::string(programOf(tool_)) + " did not start: " + why);
    co_return fail(ErrorKind::Unavailable, std::string(programOf(tool_)) + " did not start");
  }
  // A tool that cannot reach the microphone ends at once.
  if (running->state() != QProcess::NotRunning) co_await qCoro(running).waitForFinished(d::kStartGrace);
  if (process_.get() != running) co_return fail(ErrorKind::Permanent, "The recording was abandoned");
  // A tool still running after the grace time counts as recording.
  if (running->state() == QProcess::NotRunning) {
    const std::string err = running->readAllStandardError().trimmed().toStdString();
    process_.reset();
    logLine("Voice", std::string(programOf(tool_)) + " stopped at once: " + err);
    co_return fail(ErrorKind::Unavailable, std::string(programOf(tool_)) + " stopped at once");
  }
  path_ = std::move(path);
  co_return Result<>{};
}

Task<Result<std::optional<std::filesystem::path>>> CaptureToolRecorder::stop() {
  namespace d = voice_recorder_detail;
  if (!process_ || stopping_ || !path_) co_return std::optional<std::filesystem::path>{};
  // Makes a second stop() return at once while this one waits.
  stopping_ = true;
  QProcess* running = process_.get();
  // An interrupt lets the tool close its file itself; terminate and then kill follow only if it is
  // still running after each wait.
  if (running->state() != QProcess::NotRunning) {
    ::kill(static_cast<pid_t>(running->processId()), SIGINT);
    co_await qCoro(running).waitForFinished(d::kInterruptWait);
  }
  if (process_.get() != running) co_return std::optional<std::filesystem::path>{};
  if (running->state() != QProcess::NotRunning) {
    running->terminate();
    co_await qCoro(running).waitForFinished(d::kTerminateWait);
  }
  if (process_.get() != running) co_return std::optional<std::filesystem::path>{};
  if (running->state() != QProcess::NotRunning) {
    running->kill();
    co_await qCoro(running).waitForFinished(d::kTerminateWait);
  }
  if (process_.get() != running) co_return std::optional<std::filesystem::path>{};
  // The members are cleared before patching, so the recorder can start again even when patching
  // fails.
  std::filesystem::path path = std::move(*path_);
  path_.reset();
  process_.reset();
  stopping_ = false;
  if (!patchWavSizes(path)) co_return fail(ErrorKind::Permanent, "The recording could not be completed");
  co_return std::optional(std::move(path));
}

void CaptureToolRecorder::dispose() {
  if (!process_) return;
  // Taken out of the member first, so a waiting start() or stop() that resumes during the wait
  // below already sees that its child is gone.
  std::unique_ptr<QProcess> process = std::move(process_);
  path_.reset();
  stopping_ = false;
  if (process->state() != QProcess::NotRunning) {
    // No time to finish the file is given, and the calling thread blocks for up to a second.
    process->kill();
    process->waitForFinished(1000);
  }
  // A start or stop still waiting on this child resumes on its signals and
  // then finds it gone; the object itself goes once they are done with it.
  process.release()->deleteLater();
}

std::unique_ptr<VoiceRecorder> buildVoiceRecorder(const std::vector<std::string>& searchPaths) {
  QStringList paths;
  for (const auto& p : searchPaths) paths << QString::fromStdString(p);
  for (const LinuxCaptureTool tool : kLinuxCaptureTools) {
    const QString found = QStandardPaths::findExecutable(QString::fromStdString(std::string(programOf(tool))), paths);
    if (!found.isEmpty()) return std::make_unique<CaptureToolRecorder>(found.toStdString(), tool);
  }
  return nullptr;
}

}  // namespace qiro

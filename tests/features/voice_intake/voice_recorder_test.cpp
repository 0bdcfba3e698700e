/*
 * Drives the voice recorder against shell scripts installed under the names of real capture tools,
 * so no microphone is needed. A test writes a script into a temporary folder, hands that folder to
 * buildVoiceRecorder as the search path, then starts and stops the recorder it gets back and reads
 * the files the script left behind. The argument lists and the WAV size patch are also checked
 * directly, without a process. The script has to be installed before the recorder is built,
 * because the choice of tool depends on what the folder holds.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <fstream>

#include "features/voice_intake/data/voice_recorder.h"
#include "support/test_support.h"

namespace qiro {
namespace {

// A capture tool's stand-in: notes its arguments, writes a WAV header with
// both sizes left 0 and four sample bytes to its last argument, then waits
// for SIGINT and exits 0.
constexpr const char* kStubRecorder = R"(#!/bin/sh
printf '%s\n' "$@" > "$(dirname "$0")/arguments"
for last; do :; done
printf 'RIFF\000\000\000\000WAVEfmt \020\000\000\000\001\000\001\000\200\076\000\000\000\175\000\000\002\000\020\000data\000\000\000\000\001\002\003\004' > "$last"
trap 'exit 0' INT
while :; do sleep 0.05; done
)";

// Exits with 3 before writing a file, so a start that merely launched the process would wrongly
// look like a success.
constexpr const char* kBrokenRecorder = R"(#!/bin/sh
echo "no capture device" >&2
exit 3
)";

class VoiceRecorderTest : public ::testing::Test {
 protected:
  std::string toolDir() { return tools.path().toStdString(); }
  void install(const std::string& name, const char* script) {
    const QString file = tools.filePath(QString::fromStdString(name));
    // The temporary stream closes at the end of this statement. That matters because Linux refuses
    // to execute a file that is still open for writing.
    std::ofstream(file.toStdString()) << script;
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  QTemporaryDir tools;
  QTemporaryDir documents;
};

TEST_F(VoiceRecorderTest, NoToolGivesNoRecorder) {
  EXPECT_EQ(buildVoiceRecorder({toolDir()}), nullptr);
}

// Installs the tools from least to most preferred without removing the earlier ones, so each new
// result shows that the later tool wins over those still present.
TEST_F(VoiceRecorderTest, ToolsAreLookedForInOrder) {
  install("arecord", kStubRecorder);
  auto recorder = buildVoiceRecorder({toolDir()});
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(static_cast<CaptureToolRecorder&>(*recorder).tool(), LinuxCaptureTool::Arecord);
  install("parecord", kStubRecorder);
  recorder = buildVoiceRecorder({toolDir()});
  EXPECT_EQ(static_cast<CaptureToolRecorder&>(*recorder).tool(), LinuxCaptureTool::Parecord);
  install("pw-record", kStubRecorder);
  recorder = buildVoiceRecorder({toolDir()});
  EXPECT_EQ(static_cast<CaptureToolRecorder&>(*recorder).tool(), LinuxCaptureTool::PwRecord);
}

TEST_F(VoiceRecorderTest, ArgumentListsEndWithThePath) {
  const std::filesystem::path path = "/tmp/a b/voice_1.wav";
  // The blank in the path stays unquoted, since the list is handed over as separate arguments and
  // not as a shell line.
  EXPECT_EQ(captureToolArguments(LinuxCaptureTool::PwRecord, path),
            (std::vector<std::string>{"--rate=16000", "--channels=1", "--format=s16", "/tmp/a b/voice_1.wav"}));
  EXPECT_EQ(captureToolArguments(LinuxCaptureTool::Parecord, path),
            (std::vector<std::string>{"--rate=16000", "--channels=1", "--format=s16le", "--file-format=wav",
                                      "/tmp/a b/voice_1.wav"}));
}

TEST_F(VoiceRecorderTest, RecordsThroughTheToolAndCompletesTheFile) {
  install("arecord", kStubRecorder);
  auto recorder = buildVoiceRecorder({toolDir()});
  ASSERT_NE(recorder, nullptr);
  EXPECT_TRUE(test::run(recorder->hasPermission()));
  EXPECT_EQ(recorder->mimeType(), "audio/wav");
  // A path with a blank and a quote reaches the tool as one argument.
  const std::filesystem::path path = std::filesystem::path(documents.path().toStdString()) / "voice 'x'.wav";
  const auto started = test::run(recorder->start(path));
  ASSERT_TRUE(started.has_value()) << started.error().message;
  const auto stopped = test::run(recorder->stop());
  ASSERT_TRUE(stopped.has_value()) << stopped.error().message;
  ASSERT_EQ(*stopped, path);

  EXPECT_EQ(readAll(std::filesystem::path(toolDir()) / "arguments"),
            "-q\n-f\nS16_LE\n-r\n16000\n-c\n1\n-t\nwav\n" + path.string() + "\n");
  const std::string wav = readAll(path);
  // A 44-byte header plus the four sample bytes.
  ASSERT_EQ(wav.size(), 48u);
  EXPECT_EQ(wav.substr(4, 4), std::string("\x28\0\0\0", 4));   // 48 - 8
  EXPECT_EQ(wav.substr(40, 4), std::string("\x04\0\0\0", 4));  // the four sample bytes

  // A second stop with nothing running is a success that carries no path, not an error.
  const auto again = test::run(recorder->stop());
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, std::nullopt);
}

TEST_F(VoiceRecorderTest, AToolThatEndsAtOnceFailsTheStart) {
  install("arecord", kBrokenRecorder);
  auto recorder = buildVoiceRecorder({toolDir()});
  ASSERT_NE(recorder, nullptr);
  const auto path = std::filesystem::path(documents.path().toStdString()) / "voice_1.wav";
  EXPECT_FALSE(test::run(recorder->start(path)).has_value());
  // The failed start must leave no recording behind, so stop has no path to give.
  const auto stopped = test::run(recorder->stop());
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(*stopped, std::nullopt);
}

TEST_F(VoiceRecorderTest, HeaderPatchLeavesCompleteAndForeignFilesAlone) {
  const auto path = std::filesystem::path(documents.path().toStdString()) / "x.wav";
  // The explicit length of 48 keeps the text whole, as a plain literal would end at its first zero
  // byte. Its sizes are already right: 0x28 is 40, or 48 - 8, and the data size is 4.
  const std::string complete("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data\x04\0\0\0abcd", 48);
  const std::string other = "not a wave file at all";
  for (const auto& content : {complete, other}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
    // True also covers a file that needs no change or is no WAV at all; the unchanged bytes are
    // checked next.
    EXPECT_TRUE(patchWavSizes(path));
    EXPECT_EQ(readAll(path), content);
  }
}

}  // namespace
}  // namespace qiro

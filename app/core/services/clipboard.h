#pragma once
// The clipboard behind a small service: the desktop's system clipboard, or
// in tests a RecordingClipboard put in force with ScopedService<Clipboard>.
#include <QString>

#include <vector>

namespace qiro {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  virtual void setText(const QString& text) = 0;
};

// The application's clipboard (needs a GUI application).
class SystemClipboard final : public Clipboard {
 public:
  void setText(const QString& text) override;
};

// Keeps every text it was given, in order.
class RecordingClipboard final : public Clipboard {
 public:
  void setText(const QString& text) override { texts.push_back(text); }
  std::vector<QString> texts;
};

// The clipboard in force: a test's, else the registry's system clipboard.
Clipboard& clipboard();

}  // namespace qiro

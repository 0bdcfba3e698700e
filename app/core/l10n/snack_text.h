#pragma once
// The text of a snack bar, kept as what it is made of rather than as
// finished text, so that a message on screen follows a change of language:
// the snack bar (core/design/snack_bar.h) reads it again in the new
// language. State classes emit it; views hand it on to the snack bar as
// they got it.
//
// A message is one or more pieces, read in order:
// - `key`: a text of the tables under its key name; %1, %2… in it take the
//   arguments, which the caller formats (an amount, a name, a number);
// - `inEach`: a text of ours made outside the tables, given in each language;
// - `plain`: a text shown as it came, in every language (a server's message);
// - `failure`: an error message as a repository hands it back (an Either's
//   failure, an Error's message), already finished in the language of the
//   moment. When it is one of our own texts (a table's, or a start-up text of
//   core/utils/bootstrap_strings.h) it reads again in each language; any
//   other text (a server's) shows as it came.
//
//   emit snack(SnackText::key("invcIssued", {number}), kSnackSuccess);
//   SnackBar.show(screen, SnackBar.key("catSaved"), Theme.success)   // QML
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <concepts>
#include <string>
#include <string_view>

#include "core/utils/language.h"

namespace qiro::l10n {

class SnackText {
  Q_GADGET

 public:
  SnackText() = default;

  static SnackText key(std::string_view key, QStringList args = {});
  static SnackText inEach(QString english, QString french);
  // The same, made by `make` for each language (it returns a QString or a
  // UTF-8 std::string): `inEach([&](Language l) { return friendlyError(e, l); })`.
  template <class Make>
    requires std::invocable<Make, Language>
  static SnackText inEach(Make&& make) {
    return inEach(toQString(make(Language::english)), toQString(make(Language::french)));
  }
  static SnackText plain(QString text);
  static SnackText failure(const QString& message);
  static SnackText failure(const std::string& message) { return failure(QString::fromStdString(message)); }

  // The message in `language`. A key no table holds reads as the key's name.
  QString in(Language language) const;
  bool isEmpty() const { return pieces_.isEmpty(); }

  SnackText& operator+=(const SnackText& more);
  friend SnackText operator+(SnackText first, const SnackText& more) { return first += more; }
  bool operator==(const SnackText&) const = default;

 private:
  struct Piece {
    QString key;  // empty: the texts below
    QStringList args;
    QString english;
    QString french;
    bool operator==(const Piece&) const = default;
  };
  static QString toQString(const QString& text) { return text; }
  static QString toQString(const std::string& text) { return QString::fromStdString(text); }

  QList<Piece> pieces_;
};

}  // namespace qiro::l10n

Q_DECLARE_METATYPE(qiro::l10n::SnackText)

#include "core/l10n/snack_text.h"

#include <utility>

#include "core/l10n/feature_texts.h"

namespace qiro::l10n {

namespace {

// `text` with %1…%9 replaced by the arguments in one pass, so that an
// argument holding "%2" stays as it is. A marker without its argument stays.
QString filled(const QString& text, const QStringList& args) {
  if (args.isEmpty()) return text;
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'%' && i + 1 < text.size()) {
      const int n = text.at(i + 1).digitValue();
      if (n >= 1 && n <= args.size()) {
        out += args.at(n - 1);
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

SnackText SnackText::key(std::string_view key, QStringList args) {
  SnackText text;
  text.pieces_.push_back({QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())), std::move(args), {}, {}});
  return text;
}

SnackText SnackText::inEach(QString english, QString french) {
  SnackText text;
  text.pieces_.push_back({{}, {}, std::move(english), std::move(french)});
  return text;
}

SnackText SnackText::plain(QString text) {
  QString copy = text;
  return inEach(std::move(text), std::move(copy));
}

QString SnackText::in(Language language) const {
  QString out;
  for (const Piece& piece : pieces_) {
    if (piece.key.isEmpty()) {
      out += inLanguage(language, piece.english, piece.french);
      continue;
    }
    const QByteArray name = piece.key.toUtf8();
    const auto& texts = l10n::textsByName(language);
    const auto found = texts.find(std::string_view(name.constData(), static_cast<std::size_t>(name.size())));
    const QString text = found == texts.end()
                             ? piece.key
                             : QString::fromUtf8(found->second.data(), static_cast<qsizetype>(found->second.size()));
    out += filled(text, piece.args);
  }
  return out;
}

SnackText& SnackText::operator+=(const SnackText& more) {
  pieces_ += more.pieces_;
  return *this;
}

}  // namespace qiro::l10n

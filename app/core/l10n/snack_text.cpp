#include "core/l10n/snack_text.h"

#include <QHash>

#include <algorithm>
#include <utility>
#include <vector>

#include "core/l10n/feature_texts.h"
#include "core/utils/bootstrap_strings.h"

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

SnackText SnackText::failure(const QString& message) {
  // Our own texts in either language, each to the message it reads as in
  // every language: the start-up texts first, then the tables by key (the
  // first key holding a text wins). Built once, after every table has been
  // registered.
  static const QHash<QString, SnackText> ours = [] {
    QHash<QString, SnackText> index;
    const auto add = [&index](const QString& text, const SnackText& as) {
      if (!text.isEmpty() && !index.contains(text)) index.insert(text, as);
    };
    for (const BilingualText& text : bootstrap_texts::kAll) {
      const SnackText as = inEach(QString::fromUtf8(text.english), QString::fromUtf8(text.french));
      add(QString::fromUtf8(text.english), as);
      add(QString::fromUtf8(text.french), as);
    }
    std::vector<std::string_view> names;
    for (const auto& [name, text] : textsByName(Language::english)) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string_view name : names) {
      const SnackText as = key(name);
      for (const Language language : {Language::english, Language::french}) {
        const auto& texts = textsByName(language);
        const auto found = texts.find(name);
        if (found != texts.end()) {
          add(QString::fromUtf8(found->second.data(), static_cast<qsizetype>(found->second.size())), as);
        }
      }
    }
    return index;
  }();
  const auto found = ours.constFind(message);
  return found == ours.constEnd() ? plain(message) : *found;
}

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

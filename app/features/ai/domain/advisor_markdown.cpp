/*
 * Turns an answer's Markdown into blocks of escaped rich text in two layers. The outer one walks
 * the text line by line, gathers the lines of a paragraph, quote or fence, and flushes them as one
 * block when a blank line or another kind of line ends them. Except inside a fence, each line's
 * content then goes through the inline renderer, which scans left to right and calls itself for
 * the inside of a label or an emphasis. Input is never rejected: an inline construct that does not
 * close is written out as its characters.
 */
#include "features/ai/domain/advisor_markdown.h"

#include <QRegularExpression>
#include <QStringList>

namespace qiro::ai {

namespace advisor_markdown_detail {

// Answer text enters the inline output only through here, so a "<" or "&" in it cannot form a tag
// or entity. A new branch in the renderer has to keep to this.
QString escaped(QStringView text) { return text.toString().toHtmlEscaped(); }

// Both tests are needed: Unicode files the backtick, "<" and "+" under symbols, not punctuation,
// and a backslash must be able to escape them too.
bool isPunctuation(QChar c) { return c.isPunct() || c.isSymbol(); }

// The length of the run of `c` that starts at `at`.
qsizetype runLength(QStringView s, qsizetype at, QChar c) {
  qsizetype n = 0;
  while (at + n < s.size() && s[at + n] == c) ++n;
  return n;
}

// The index just past the bracket that closes the one at `open` (`[` or
// `(`), skipping escaped characters; -1 without one.
qsizetype closingBracket(QStringView s, qsizetype open) {
  // s[open] must be a bracket. Only its own kind is counted, so nested pairs balance: in "(a(b)c)"
  // the depth goes 1, 2, 1, 0 and the result is 7.
  const QChar opening = s[open];
  const QChar closing = opening == u'[' ? u']' : u')';
  int depth = 0;
  for (qsizetype i = open; i < s.size(); ++i) {
    if (s[i] == u'\\') {
      ++i;
      continue;
    }
    if (s[i] == opening) ++depth;
    if (s[i] == closing && --depth == 0) return i + 1;
  }
  return -1;
}

struct InlineRenderer {
  // Held by reference, so the string must outlive the renderer; advisorInlineHtml uses the
  // renderer within a single expression.
  const QString& codeBackground;

  // The colour goes into the style attribute as given, unlike the code text, so it must be a plain
  // colour value.
  QString codeSpan(QStringView code) const {
    return QStringLiteral("<span style=\"font-family:'DM Mono',monospace; background-color:") + codeBackground +
           QStringLiteral(";\">") + escaped(code) + QStringLiteral("</span>");
  }

  // A link or an image's bracketed label starting at `open`: the label and
  // the index past the whole construct, or -1 when it is no link.
  std::pair<QStringView, qsizetype> link(QStringView s, qsizetype open) const {
    const qsizetype labelEnd = closingBracket(s, open);
    if (labelEnd < 0 || labelEnd >= s.size()) return {{}, -1};
    // labelEnd is already past the bracket, hence the 2: "[ab](u)" has open 0 and labelEnd 4,
    // which gives the two characters "ab". The view points into s and copies nothing.
    const QStringView label = s.mid(open + 1, labelEnd - open - 2);
    // A label counts only with an address or a reference directly behind it. For a lone "[note]"
    // the caller writes the bracket and goes on with the text inside.
    if (s[labelEnd] == u'(' || s[labelEnd] == u'[') {
      const qsizetype end = closingBracket(s, labelEnd);
      if (end > 0) return {label, end};
    }
    return {{}, -1};
  }

  // Every branch must move i forward, or the loop would not end. The order matters as well:
  // escapes come first, so an escaped delimiter never opens anything, and code comes before
  // emphasis, so stars inside it stay characters.
  QString render(QStringView s) const {
    QString out;
    qsizetype i = 0;
    while (i < s.size()) {
      const QChar c = s[i];
      // A backslash before a letter or digit is no escape and stays visible, as in "C:\new".
      if (c == u'\\' && i + 1 < s.size() && isPunctuation(s[i + 1])) {
        out += escaped(s.mid(i + 1, 1));
        i += 2;
        continue;
      }
      if (c == u'`') {
        const qsizetype k = runLength(s, i, c);
        qsizetype j = i + k;
        qsizetype close = -1;
        while (j < s.size()) {
          if (s[j] == u'`') {
            // Only a run of the same length closes the code, which lets code contain backticks:
            // after an opening run of two, a single one is passed over and the next run of two
            // ends it.
            const qsizetype run = runLength(s, j, c);
            if (run == k) {
              close = j;
              break;
            }
            j += run;
          } else {
            ++j;
          }
        }
        if (close < 0) {
          out += escaped(s.mid(i, k));
          i += k;
          continue;
        }
        QStringView code = s.mid(i + k, close - i - k);
        // One space on each side is padding, which allows code to begin or end with a backtick.
        // Code of a single space is kept.
        if (code.size() > 1 && code.front() == u' ' && code.back() == u' ') code = code.mid(1, code.size() - 2);
        out += codeSpan(code);
        i = close + k;
        continue;
      }
      if ((c == u'!' && i + 1 < s.size() && s[i + 1] == u'[') || c == u'[') {
        const qsizetype open = c == u'!' ? i + 1 : i;
        const auto [label, end] = link(s, open);
        if (end > 0) {
          // An image shows its alternative text, a link its label: never the address.
          out += render(label);
          i = end;
          continue;
        }
        out += escaped(s.mid(i, 1));
        ++i;
        continue;
      }
      if (c == u'*' || c == u'_') {
        const auto [html, end] = emphasis(s, i);
        if (end > 0) {
          out += html;
          i = end;
          continue;
        }
        // The whole run is written at once so that its second character is not tried as an opener:
        // "**a*" stays as it is instead of turning the "a" italic.
        const qsizetype k = runLength(s, i, c);
        out += escaped(s.mid(i, k));
        i += k;
        continue;
      }
      out += escaped(s.mid(i, 1));
      ++i;
    }
    return out;
  }

  // Bold (a doubled delimiter) or italic (a single one) starting at `at`.
  std::pair<QString, qsizetype> emphasis(QStringView s, qsizetype at) const {
    const QChar d = s[at];
    // An underscore inside a word (snake_case) is a character.
    if (d == u'_' && at > 0 && s[at - 1].isLetterOrNumber()) return {{}, -1};
    const bool strong = at + 1 < s.size() && s[at + 1] == d;
    const qsizetype width = strong ? 2 : 1;
    const qsizetype from = at + width;
    // A space behind the delimiter means plain text, which keeps the stars of "2 * 3 * 4" and the
    // bullet of "* item".
    if (from >= s.size() || s[from].isSpace()) return {{}, -1};
    // Starting one past the first character keeps the emphasis from being empty.
    for (qsizetype j = from + 1; j + width <= s.size(); ++j) {
      if (s[j] == u'\\') {
        ++j;
        continue;
      }
      if (s[j] == u'`') {
        // Delimiters inside inline code do not close.
        const qsizetype k = runLength(s, j, s[j]);
        const qsizetype close = s.indexOf(QString(k, u'`'), j + k);
        if (close > 0) j = close + k - 1;
        continue;
      }
      if (s[j] != d || s[j - 1].isSpace()) continue;
      const qsizetype run = runLength(s, j, d);
      // A run of the wrong length is stepped over whole. In "*a**b**c*" both doubled runs are
      // passed, the last star closes the italic, and rendering the inside makes "b" bold.
      if (strong ? run < 2 : run != 1) {
        j += run - 1;
        continue;
      }
      // The closing side of the word rule: in "_a_b_" the middle underscore is followed by a
      // letter, so the last one closes and the inside is "a_b".
      if (d == u'_' && j + width < s.size() && s[j + width].isLetterOrNumber()) continue;
      const QString inner = render(s.mid(from, j - from));
      const QString tag = strong ? QStringLiteral("b") : QStringLiteral("i");
      return {QStringLiteral("<") + tag + QStringLiteral(">") + inner + QStringLiteral("</") + tag +
                  QStringLiteral(">"),
              j + width};
    }
    return {{}, -1};
  }
};

}  // namespace advisor_markdown_detail

QString advisorInlineHtml(QStringView text, const QString& codeBackground) {
  return advisor_markdown_detail::InlineRenderer{codeBackground}.render(text);
}

std::vector<MarkdownBlock> advisorMarkdown(QStringView text, const QString& codeBackground) {
  using Kind = MarkdownBlock::Kind;
  // Group 1 gives the level, group 2 the title without closing hashes: "## Title ##" gives 2 and
  // "Title". Those hashes need a space before them, so "# C#" keeps its "C#"; "#tag" is no
  // heading.
  static const QRegularExpression heading(QStringLiteral("^(#{1,6})\\s+(.*?)(?:\\s+#+)?\\s*$"));
  std::vector<MarkdownBlock> blocks;
  // At most one of these three lists holds lines at a time, since each kind of line flushes the
  // others first. That keeps the blocks in source order.
  QStringList paragraph;
  QStringList quote;
  QStringList fence;
  bool inFence = false;

  const auto flushParagraph = [&] {
    if (paragraph.isEmpty()) return;
    QStringList html;
    // Lines are rendered one by one, so an emphasis or code span cannot run over a line break.
    for (const QString& line : paragraph) html << advisorInlineHtml(line, codeBackground);
    blocks.push_back({Kind::paragraph, 0, html.join(QStringLiteral("<br/>"))});
    paragraph.clear();
  };
  const auto flushQuote = [&] {
    if (quote.isEmpty()) return;
    QStringList html;
    for (const QString& line : quote) html << advisorInlineHtml(line, codeBackground);
    blocks.push_back({Kind::quote, 0, html.join(QStringLiteral("<br/>"))});
    quote.clear();
  };
  // Fenced lines are escaped but not rendered, so their stars and brackets stay. An empty fence
  // gives no block.
  const auto flushFence = [&] {
    if (fence.isEmpty()) return;
    QStringList html;
    for (const QString& line : fence) html << line.toHtmlEscaped();
    blocks.push_back({Kind::paragraph, 0, html.join(QStringLiteral("<br/>"))});
    fence.clear();
  };

  for (const QStringView raw : text.split(u'\n')) {
    QString line = raw.toString();
    // Matters for fenced lines, which are kept untrimmed for their indentation; the other kinds
    // use the trimmed text.
    if (line.endsWith(u'\r')) line.chop(1);
    const QString trimmed = line.trimmed();
    if (inFence) {
      if (trimmed.startsWith(QStringLiteral("```")) || trimmed.startsWith(QStringLiteral("~~~"))) {
        inFence = false;
        flushFence();
      } else {
        fence << line;
      }
      continue;
    }
    if (trimmed.startsWith(QStringLiteral("```")) || trimmed.startsWith(QStringLiteral("~~~"))) {
      flushParagraph();
      flushQuote();
      inFence = true;
      continue;
    }
    if (trimmed.isEmpty()) {
      flushParagraph();
      flushQuote();
      continue;
    }
    if (trimmed.startsWith(u'>')) {
      flushParagraph();
      QString inner = trimmed.mid(1);
      if (inner.startsWith(u' ')) inner.remove(0, 1);
      quote << inner;
      continue;
    }
    // A plain line right after a quote ends it; it is not taken as the quote's continuation.
    flushQuote();
    const QRegularExpressionMatch m = heading.match(trimmed);
    if (m.hasMatch()) {
      flushParagraph();
      blocks.push_back({Kind::heading, int(m.capturedLength(1)), advisorInlineHtml(m.captured(2), codeBackground)});
      continue;
    }
    paragraph << trimmed;
  }
  flushParagraph();
  flushQuote();
  // A fence still open at the end of the text keeps its lines this way.
  flushFence();
  return blocks;
}

}  // namespace qiro::ai

#pragma once
// The advisor's answers are Markdown; they are shown in a safe subset:
// paragraphs, headings, block quotes, and inside them bold, italic and
// inline code. Everything else shows as its text: an image as its
// alternative text, a link as its label, an automatic link as its address,
// raw HTML as the characters written, a fenced block as its lines. The
// result is rich text for the view made only of the tags below (b, i, span
// with a fixed style, br) around escaped text, so an answer can never make
// the application load an image, follow a link or fetch anything else.
#include <QString>
#include <QStringView>

#include <vector>

namespace qiro::ai {

struct MarkdownBlock {
  enum class Kind { paragraph, heading, quote };
  Kind kind = Kind::paragraph;
  int level = 0;  // 1 to 6 for a heading
  QString html;   // rich text of the block's content
};

// `codeBackground` is the colour behind inline code ("#E5E7EB").
std::vector<MarkdownBlock> advisorMarkdown(QStringView text, const QString& codeBackground);

// One line's inline content as rich text.
QString advisorInlineHtml(QStringView text, const QString& codeBackground);

}  // namespace qiro::ai

// The advisor's answers in the safe Markdown subset: what each construct
// becomes, and that nothing of an answer can load or open anything.
#include <gtest/gtest.h>

#include "features/ai/domain/advisor_markdown.h"

namespace qiro::ai {
namespace {

// This colour is handed to the parser and also written out inside kCode, so the two literals must
// change together or the code span cases stop matching.
const QString kTint = QStringLiteral("#E5E7EB");
// Compared and removed as an exact string: a change of spacing, quotes or property order in the
// produced style breaks the tests.
const QString kCode = QStringLiteral("<span style=\"font-family:'DM Mono',monospace; background-color:#E5E7EB;\">");

TEST(AdvisorMarkdown, InlineConstructsOfTheSubset) {
  struct Case {
    const char* markdown;
    QString html;
  };
  // Links and images keep only their label and lose the address, while raw tags and autolinks come
  // out escaped as visible text. Underscores inside a word and asterisks with spaces around them
  // stay literal. The doubled backslashes are C++ escapes: the parser receives \*escaped\*.
  const Case cases[] = {
      {"plain text", "plain text"},
      {"**bold** and __bold__", "<b>bold</b> and <b>bold</b>"},
      {"*italic* and _italic_", "<i>italic</i> and <i>italic</i>"},
      {"**bold with *italic* inside**", "<b>bold with <i>italic</i> inside</b>"},
      {"use `SUM(x) < 5` here", "use " + kCode + "SUM(x) &lt; 5</span> here"},
      {"`**not bold**`", kCode + "**not bold**</span>"},
      {"snake_case_name stays", "snake_case_name stays"},
      {"2 * 3 * 4", "2 * 3 * 4"},
      {"an *unclosed emphasis", "an *unclosed emphasis"},
      {"\\*escaped\\*", "*escaped*"},
      {"a & b < c > d \"e\"", "a &amp; b &lt; c &gt; d &quot;e&quot;"},
      {"[the guide](https://example.com/guide)", "the guide"},
      {"[**bold label**](https://example.com)", "<b>bold label</b>"},
      {"![weekly chart](https://example.com/chart.png)", "weekly chart"},
      {"[![badge](https://e.com/b.png)](https://e.com)", "badge"},
      {"[ref link][1]", "ref link"},
      {"<https://example.com/auto>", "&lt;https://example.com/auto&gt;"},
      {"<img src=\"https://example.com/x.png\">", "&lt;img src=&quot;https://example.com/x.png&quot;&gt;"},
      {"<a href=\"https://e.com\">x</a>", "&lt;a href=&quot;https://e.com&quot;&gt;x&lt;/a&gt;"},
      {"[not a link] only", "[not a link] only"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(advisorInlineHtml(QString::fromUtf8(c.markdown), kTint), c.html) << c.markdown;
  }
}

TEST(AdvisorMarkdown, BlocksAreParagraphsHeadingsAndQuotes) {
  // The adjacent literals join into one text, so only the written \n breaks lines. A heading ends
  // with its line: "First line" starts a new block without a blank line between.
  const auto blocks = advisorMarkdown(u"# Sales plan\n"
                                      u"First line\nsecond line\n"
                                      u"\n"
                                      u"> keep **stock** up\n> every week\n"
                                      u"### Next ###\n"
                                      u"- a list item\n"
                                      u"```\n<b>code</b>\n```\n"
                                      u"#hashtag is text",
                                      kTint);
  using Kind = MarkdownBlock::Kind;
  // Stops the test here on a wrong count, since the checks below index up to blocks[6].
  ASSERT_EQ(blocks.size(), 7u);
  EXPECT_EQ(blocks[0].kind, Kind::heading);
  EXPECT_EQ(blocks[0].level, 1);
  EXPECT_EQ(blocks[0].html, QString("Sales plan"));
  EXPECT_EQ(blocks[1].kind, Kind::paragraph);
  EXPECT_EQ(blocks[1].html, QString("First line<br/>second line"));
  EXPECT_EQ(blocks[2].kind, Kind::quote);
  EXPECT_EQ(blocks[2].html, QString("keep <b>stock</b> up<br/>every week"));
  EXPECT_EQ(blocks[3].kind, Kind::heading);
  EXPECT_EQ(blocks[3].level, 3);
  // The level comes from the three leading marks; the closing ones are dropped from the text.
  EXPECT_EQ(blocks[3].html, QString("Next"));
  // The dash stays in the text: a list item gets no list markup.
  EXPECT_EQ(blocks[4].html, QString("- a list item"));
  // A fenced block shows its lines as written; the text after it is a paragraph of its own.
  EXPECT_EQ(blocks[5].kind, Kind::paragraph);
  // The fence lines vanish and the content is escaped, without the span that inline code gets.
  EXPECT_EQ(blocks[5].html, QString("&lt;b&gt;code&lt;/b&gt;"));
  EXPECT_EQ(blocks[6].kind, Kind::paragraph);
  // Without a space after it, the mark does not make a heading.
  EXPECT_EQ(blocks[6].html, QString("#hashtag is text"));
}

TEST(AdvisorMarkdown, NoAnswerCarriesAnythingThatLoadsOrOpens) {
  const char* hostile[] = {
      "![x](http://127.0.0.1:1/pixel.png)",
      "[click](javascript:alert(1))",
      "<img src=http://127.0.0.1:1/a.png>",
      "<a href='http://127.0.0.1:1/'>go</a>",
      "> ![q](http://127.0.0.1:1/q.png) [l](http://127.0.0.1:1/l)",
      "# ![h](http://127.0.0.1:1/h.png)",
      "`<img src=x>`",
      "<style>@import url(http://127.0.0.1:1/s.css)</style>",
      "[x]: http://127.0.0.1:1/ref\n[y][x]",
      "<http://127.0.0.1:1/auto>",
  };
  for (const char* text : hostile) {
    for (const MarkdownBlock& b : advisorMarkdown(QString::fromUtf8(text), kTint)) {
      // The only markup is bold, italic, line breaks and the code span's fixed style.
      QString rest = b.html;
      // Works on a copy because remove() edits in place. For the backquoted img case, taking out
      // kCode and its closing tag leaves &lt;img src=x&gt;, which has no raw bracket.
      rest.remove(kCode).remove("</span>").remove("<b>").remove("</b>").remove("<i>").remove("</i>").remove("<br/>");
      // Escaped brackets pass, so an address may remain as plain text; a tag outside the list
      // above leaves its bracket and fails.
      EXPECT_FALSE(rest.contains('<')) << text << " -> " << b.html.toStdString();
      EXPECT_FALSE(rest.contains('>')) << text << " -> " << b.html.toStdString();
    }
  }
}

}  // namespace
}  // namespace qiro::ai

/*
 * Turns string keys into drawable text in two lookups, key to icon code and icon code to Material
 * glyph; category template keys skip the second because their table already holds glyphs.
 */
#include "core/design/icons.h"

namespace qiro::design {

QString glyphText(char32_t codePoint) {
  if (codePoint == 0) return {};
  return QString::fromUcs4(&codePoint, 1);
}

namespace {
QString glyphOf(IconCode code) { return glyphText(materialGlyph(code)); }
}  // namespace

QString Icons::storeCategory(const QString& key) {
  return glyphOf(QiroIcons::storeCategory(key.toStdString()));
}
QString Icons::expenseCategory(const QString& key) {
  return glyphOf(QiroIcons::expenseCategory(key.toStdString()));
}
QString Icons::gamificationBadge(const QString& key) {
  return glyphOf(QiroIcons::gamificationBadge(key.toStdString()));
}
QString Icons::gamificationLevel(const QString& key) {
  return glyphOf(QiroIcons::gamificationLevel(key.toStdString()));
}
QString Icons::categoryIconFor(const QString& key) { return glyphText(QiroIcons::categoryIcon(key.toStdString())); }
// Zero and negatives stop before the cast to the unsigned code type; a positive code without a row
// yields 0 and so empty text.
QString Icons::glyph(int iconCode) { return iconCode > 0 ? glyphOf(static_cast<IconCode>(iconCode)) : QString(); }

}  // namespace qiro::design

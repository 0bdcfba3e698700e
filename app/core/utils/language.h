#pragma once
// The two languages of every user-visible text.

namespace qiro {

enum class Language { english, french };

// Picks the English or the French form of a text.
template <class T>
constexpr const T& inLanguage(Language language, const T& english, const T& french) {
  return language == Language::french ? french : english;
}

}  // namespace qiro

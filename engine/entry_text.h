#pragma once
// What an entry's text is, before any number is read from it: a plain
// figure, or a text that must not be read as one. The recalculation still
// reads every entry with leadingNumber for its limit tests; an entry that is
// not a plain figure only gives no figure to anything built on it, so no
// total ever stands on a number other than the one the field shows.

#include <string>
#include <string_view>

namespace wb {

enum class EntryProblem {
  None,        // empty, or a plain figure: digits with at most one full stop
  NotAFigure,  // letters, separators, an exponent, full-width digits, ...
  Negative,    // a plain figure with a minus sign before it
  FullWidth,   // a figure typed in full-width digits (１７０), as an input method does
};

// The text with blanks at both ends ignored: empty and plain figures
// ("170", ".5", "5.") have no problem.
EntryProblem entryProblem(std::string_view text);

// Why the entry gives no figure, for its tooltip (UTF-8); empty for None.
std::string_view entryProblemText(EntryProblem problem);

// A text pasted or dropped into an entry field, cleaned before the field
// cuts it to its length: blanks at both ends removed; full-width digits,
// full stop and minus made ASCII; a comma or blank between digits that
// separates thousands (exactly three digits follow) removed. UTF-8 in and
// out; nothing else is changed.
std::string cleanPastedText(std::string_view text);

// The same text with full-width digits, full stop and minus (０–９, ．, －)
// in their ASCII forms and nothing else changed, UTF-8 in and out.
std::string halfWidthFigures(std::string_view text);

}  // namespace wb

#pragma once
// The first two lines of the stored file, cut from the bytes read of it.
// Only the splitting into lines and their character set: what a line is
// worth as a figure is the stored figures' business.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <array>
#include <functional>
#include <optional>

namespace wb {

// The longest line, blanks at its ends left out, that is still read as a
// figure ("+0003600.000" is one); a longer line reads as empty on its own.
inline constexpr int storedFiguresLineLimit = 256;

// One line, its blanks (space, tab, vertical tab, form feed) at both ends
// left out and decoded; nothing when it cannot hold a figure: longer than
// storedFiguresLineLimit, not ended within what was read, or not valid in
// its character set. A line the file does not have is an empty one.
using StoredLine = std::optional<QString>;

// head: the file's first bytes; more: whether the file goes on after them.
// A file that starts with a UTF-16 byte-order mark (an editor's "Unicode")
// is read as UTF-16; a UTF-8 byte-order mark is skipped; any other file is
// in the character set localeDecoder gives, one line at a time.
//
// CR LF, CR alone and LF alone each end a line, and so do a run of CRs
// before an LF ("\r\r\n": a file converted to CR LF twice) and LF CR (CR
// LF with its halves swapped). textAfter, when given, tells whether the
// file holds more than blanks and line ends after the second line (or goes
// on beyond what was read).
std::array<StoredLine, 2> firstStoredLines(const QByteArray& head, bool more,
                                           const std::function<QStringDecoder()>& localeDecoder,
                                           bool* textAfter = nullptr);

}  // namespace wb

/*
 * Answers lookups on the layout's constant tables, namely where Enter goes next and what a field
 * is called, and stops the build if a row's index differs from its position.
 */
#include "app/window/sheet_layout.h"

#include <algorithm>

namespace wb {

std::optional<int> enterTarget(int field) {
  const auto* entry = std::find(kEntryFields.begin(), kEntryFields.end(), field);
  if (entry == kEntryFields.end()) return std::nullopt;
  const auto* next = entry + 1;
  return next == kEntryFields.end() ? kEntryFields.front() : *next;
}

std::string_view columnName(Column column) {
  switch (column) {
    // Captions 18 and 19 double as column names, so rewording either heading also changes the
    // accessible names built below.
    case Column::Weight: return kCaptions[18].text;
    case Column::Moment: return kCaptions[19].text;
    case Column::Cg: return "重心";
  }
  return {};
}

std::string accessibleFieldName(int field) {
  // at() throws for a field outside the table; field 32 has row caption 10 and column Cg, giving
  // "無燃料重量 重心".
  const FieldSpec& row = kFields.at(field);
  std::string name(kCaptions.at(row.rowCaption).text);
  name += ' ';
  name += columnName(row.column);
  return name;
}

}  // namespace wb

namespace wb {
namespace {

// The window addresses the controls by index through these tables.
template <typename Table>
constexpr bool indexedInOrder(const Table& table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].index != static_cast<int>(i)) return false;
  }
  return true;
}

static_assert(indexedInOrder(kFields));
static_assert(indexedInOrder(kCaptions));
static_assert(indexedInOrder(kBracketLines));

}  // namespace
}  // namespace wb

/*
 * Fills a new sheet's text fields from the example's table, running no pass.
 */
#include "tests/support/worked_example.h"

namespace wbtest {

wb::LoadSheet workedExampleSheet() {
  wb::LoadSheet sheet;
  for (const auto& [field, text] : kWorkedExample) sheet.txt.at(static_cast<std::size_t>(field)) = text;
  return sheet;
}

}  // namespace wbtest

/*
 * Splits the bytes at '|' into the entry texts, then turns each byte left over into one action, so
 * input of any content parses.
 */
#include "fuzz/entries_input.h"

#include "engine/load_sheet.h"

namespace wbtest {

EntriesInput parseEntriesInput(const std::uint8_t* data, std::size_t size) {
  EntriesInput input;
  std::size_t at = 0;
  for (std::string& entry : input.entries) {
    while (at < size && data[at] != '|') entry += static_cast<char>(data[at++]);
    if (at == size) return input;
    ++at;  // the '|'
  }
  for (; at < size; ++at) {
    const int byte = data[at];
    if (byte == 'k') {
      input.actions.push_back({Action::KeyPress});
    } else if (byte == 'p') {
      input.actions.push_back({Action::Pass});
    } else {
      // The added 280 keeps the dividend positive: '0' (48) gives 263, hence field 18.
      input.actions.push_back({Action::Leave, (byte - 'A' + 35 * 8) % wb::kFieldCount});
    }
  }
  return input;
}

}  // namespace wbtest

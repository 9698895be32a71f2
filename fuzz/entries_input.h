#pragma once
// The input of the entries fuzz target, read from raw bytes:
//
//   the twelve entry texts, top to bottom (txt(0), txt(1), txt(2), txt(4),
//   ... txt(26)), each ended by '|'; then one action per byte:
//     'k'         a key press, which clears `warned`
//     'p'         a pass of calcLoad, as a change of a field runs one
//     any other   leaving txt(n), n = (byte - 'A') mod 35: 'A' is txt(0),
//                 'B' txt(1), 'S' txt(18), 'W' txt(22), '[' txt(26)
//
// Input that ends before the twelfth '|' leaves the remaining entries
// empty and asks for no action.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wbtest {

struct Action {
  enum Kind { KeyPress, Pass, Leave };
  Kind kind;
  int field = -1;  // Leave only
};

struct EntriesInput {
  std::array<std::string, 12> entries;  // in the order of kEntryFields
  std::vector<Action> actions;
};

EntriesInput parseEntriesInput(const std::uint8_t* data, std::size_t size);

}  // namespace wbtest

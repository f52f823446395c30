// The leaderboard operations: a form body in, a status and plain text out.
#pragma once

#include <string>
#include <string_view>

#include "server/Store.h"

namespace hog::server {

struct Reply {
  int status = 200;
  std::string text;
};

struct Board {
  long long idFactor = 7;  // u on the wire is the player id times this
  long long rows = 10;     // the rows of the board the game shows ("ls")
};

class Protocol {
 public:
  Protocol(Store& store, Board board) : store_(store), board_(board) {}

  // Answers one request body. Bad input gets a 4xx with a short reason and
  // stores nothing; a storage failure gets a 500.
  Reply handle(std::string_view body) const;

 private:
  std::string answer(std::string_view body) const;
  Store& store_;
  Board board_;
};

// A name as it goes into a list row: "," and "|" would split the row, so
// they become the look-alikes "‚" (U+201A) and "¦" (U+00A6).
std::string listName(std::string_view name);

}  // namespace hog::server

#pragma once
#include <string>
#include <string_view>

// The string table as the card-game cores read it: straight from the
// embedded string files, without the window layer, so reports and
// strategy tables can be built and tested without a screen.
namespace cards {

// Text of string id; empty when the table has none.
const std::string& Text(int id);
// Text(id) + " " + n, a frequent shape of titles ("shoe 3").
std::string TextNumber(int id, long long n);

}  // namespace cards

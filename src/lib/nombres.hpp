#pragma once
// Numbers converted the same way whatever the process's locale: GTK adopts the user's locale at start,
// and the C library's conversions then read "0.5" as 0 under a French one.

#include <string_view>

// The double of a number written in JSON's grammar (already checked): a value too large for a double is
// ±infinity and one too small is zero or a subnormal, as a parse of the whole text would give.
double double_json(std::string_view texte);


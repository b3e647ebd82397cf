// Linked into every test binary. The program adopts the user's locale when its window host starts (GTK
// does so), and every conversion it makes runs under that locale: the tests adopt it too, so that a run
// under another locale (LANG=fr_FR.UTF-8, with its decimal comma) sees what such a user gets.
#include <clocale>

namespace {

[[maybe_unused]] const bool locale_adoptee = std::setlocale(LC_ALL, "") != nullptr;

}  // namespace

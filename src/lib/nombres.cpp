#include "lib/nombres.hpp"

#include <charconv>
#include <cstdlib>
#include <locale.h>
#include <string>

double double_json(std::string_view texte) {
    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), valeur);
    if (erreur != std::errc::result_out_of_range) return valeur;
    // Past the range from_chars leaves the value alone: the C library's own answer (infinite, zero or a
    // subnormal), read under the "C" locale whatever the process's is.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const std::string copie(texte);
    return strtod_l(copie.c_str(), nullptr, c);
}

#include "lib/texte_erreur.hpp"

#include <cstring>
#include <locale.h>

std::string texte_errno(int code) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strerror_l(code, c);
}

std::string texte_erreur(const std::error_code& erreur) {
    if (erreur.category() == std::system_category() || erreur.category() == std::generic_category()) {
        return texte_errno(erreur.value());
    }
    return erreur.message();
}

std::string texte_erreur(const boost::system::error_code& erreur) {
    if (erreur.category() == boost::system::system_category() || erreur.category() == boost::system::generic_category()) {
        return texte_errno(erreur.value());
    }
    // A standard code it carries comes back as itself; the other categories keep their own text.
    return texte_erreur(static_cast<std::error_code>(erreur));
}

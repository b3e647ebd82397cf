#include "reseau/formulaire.hpp"

namespace reseau {

std::string encoder_formulaire(std::string_view texte) {
    static constexpr char hexa[] = "0123456789ABCDEF";
    std::string sortie;
    sortie.reserve(texte.size() * 3);
    for (const char caractere : texte) {
        const auto octet = static_cast<unsigned char>(caractere);
        const bool tel_quel = (octet >= 'a' && octet <= 'z') || (octet >= 'A' && octet <= 'Z') ||
                              (octet >= '0' && octet <= '9') || octet == '*' || octet == '-' || octet == '.' ||
                              octet == '_';
        if (tel_quel) {
            sortie += caractere;
        } else if (octet == ' ') {
            sortie += '+';
        } else {
            sortie += '%';
            sortie += hexa[octet >> 4];
            sortie += hexa[octet & 0x0F];
        }
    }
    return sortie;
}

std::string encoder_paires(const PairesFormulaire& paires) {
    std::string sortie;
    for (const auto& [cle, valeur] : paires) {
        if (!sortie.empty()) sortie += '&';
        sortie += encoder_formulaire(cle);
        sortie += '=';
        sortie += encoder_formulaire(valeur);
    }
    return sortie;
}

std::string url_avec_requete(std::string_view adresse, const PairesFormulaire& paires) {
    std::string url(adresse);
    if (!paires.empty()) url += '?' + encoder_paires(paires);
    return url;
}

}  // namespace reseau

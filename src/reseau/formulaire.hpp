#pragma once
// The application/x-www-form-urlencoded encoding of query pairs: ASCII letters and digits and "*", "-",
// ".", "_" stay as they are, a blank becomes "+", every other byte is "%" and two upper-case hex digits
// (so "~" is "%7E" and ":" is "%3A"). Pairs keep their order; a repeated key is sent again.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace reseau {

using PairesFormulaire = std::vector<std::pair<std::string, std::string>>;

std::string encoder_formulaire(std::string_view texte);

// "cle=valeur&cle=valeur"; empty for no pair.
std::string encoder_paires(const PairesFormulaire& paires);

// The address followed by "?" and the encoded pairs; unchanged when there is no pair.
std::string url_avec_requete(std::string_view adresse, const PairesFormulaire& paires);

}  // namespace reseau

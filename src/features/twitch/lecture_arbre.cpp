#include "features/twitch/lecture_arbre.hpp"

#include <limits>
#include <vector>

#include <fmt/format.h>

namespace twitch {
namespace {

std::string ecrire(const Json& valeur) { return valeur.dump(-1, ' ', false, Json::error_handler_t::replace); }

// One field's value; none for an optional field given as null.
Resultat<std::optional<Json>> lire_champ(const Json& valeur, GenreChamp genre) {
    const auto type_faux = [&] { return echec(description::type_invalide(decrire_valeur(valeur), description::attendu(genre))); };
    if (valeur.is_null() && est_optionnel(genre)) return std::optional<Json>();
    switch (genre) {
        case GenreChamp::texte:
        case GenreChamp::texte_optionnel:
            if (!valeur.is_string()) return type_faux();
            return std::optional<Json>(valeur);
        case GenreChamp::u64:
            if (valeur.is_number_unsigned()) return std::optional<Json>(valeur.get<std::uint64_t>());
            if (valeur.is_number_integer() && valeur.get<std::int64_t>() == 0) return std::optional<Json>(std::uint64_t{0});
            if (valeur.is_number_integer()) return echec(description::valeur_invalide(decrire_valeur(valeur), "u64"));
            return type_faux();
        case GenreChamp::i64:
            if (const auto entier = entier_i64(valeur)) return std::optional<Json>(*entier);
            if (valeur.is_number_integer()) return echec(description::valeur_invalide(decrire_valeur(valeur), "i64"));
            return type_faux();
        case GenreChamp::nombre:
            if (!valeur.is_number()) return type_faux();
            return std::optional<Json>(valeur.get<double>());
        case GenreChamp::booleen:
            if (!valeur.is_boolean()) return type_faux();
            return std::optional<Json>(valeur);
        case GenreChamp::textes:
        case GenreChamp::textes_optionnels: {
            if (!valeur.is_array()) return type_faux();
            for (const auto& element : valeur) {
                if (!element.is_string()) {
                    return echec(description::type_invalide(decrire_valeur(element), description::attendu(GenreChamp::texte)));
                }
            }
            return std::optional<Json>(valeur);
        }
    }
    return type_faux();
}

}  // namespace

std::string decrire_valeur(const Json& valeur) {
    switch (valeur.type()) {
        case Json::value_t::string: return fmt::format("string {}", ecrire(valeur));
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return fmt::format("integer `{}`", ecrire(valeur));
        case Json::value_t::number_float: return fmt::format("floating point `{}`", ecrire(valeur));
        case Json::value_t::boolean: return fmt::format("boolean `{}`", ecrire(valeur));
        case Json::value_t::object: return "map";
        case Json::value_t::array: return "sequence";
        default: return "null";
    }
}

Resultat<Json> lire_enregistrement(const Json& entree, const SchemaEnregistrement& schema) {
    Json objet = Json::object();
    if (entree.is_array()) {
        if (entree.size() != schema.champs.size()) return echec(description::longueur_invalide(entree.size(), schema));
        for (std::size_t i = 0; i < schema.champs.size(); ++i) {
            const auto& champ = schema.champs[i];
            auto valeur = lire_champ(entree[i], champ.genre);
            if (!valeur) return std::unexpected(std::move(valeur.error()));
            if (*valeur) objet[std::string(champ.cle)] = std::move(**valeur);
        }
        return objet;
    }
    if (!entree.is_object()) {
        return echec(description::type_invalide(decrire_valeur(entree), description::attendu_enregistrement(schema)));
    }
    // Members in the order of the entry, so that the first fault is the first one met.
    std::vector<std::optional<Json>> valeurs(schema.champs.size());
    std::vector<bool> vus(schema.champs.size(), false);
    for (const auto& [cle, valeur] : entree.items()) {
        for (std::size_t i = 0; i < schema.champs.size(); ++i) {
            if (schema.champs[i].cle != cle) continue;
            auto lu = lire_champ(valeur, schema.champs[i].genre);
            if (!lu) return std::unexpected(std::move(lu.error()));
            valeurs[i] = std::move(*lu);
            vus[i] = true;
            break;
        }
    }
    for (std::size_t i = 0; i < schema.champs.size(); ++i) {
        const auto& champ = schema.champs[i];
        if (!vus[i] && !est_optionnel(champ.genre)) return echec(description::champ_manquant(champ.cle));
        if (valeurs[i]) objet[std::string(champ.cle)] = std::move(*valeurs[i]);
    }
    return objet;
}

Resultat<Json> lire_liste(const Json& valeur, const SchemaEnregistrement& schema) {
    if (!valeur.is_array()) return echec(description::type_invalide(decrire_valeur(valeur), "a sequence"));
    Json liste = Json::array();
    for (const auto& entree : valeur) {
        auto enregistrement = lire_enregistrement(entree, schema);
        if (!enregistrement) return enregistrement;
        liste.push_back(std::move(*enregistrement));
    }
    return liste;
}

std::optional<std::int64_t> entier_i64(const Json& valeur) noexcept {
    if (valeur.is_number_unsigned()) {
        const auto v = valeur.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (valeur.is_number_integer()) return valeur.get<std::int64_t>();
    return std::nullopt;
}

std::int64_t entier_i64_ou_zero(const Json& objet, std::string_view cle) {
    if (!objet.is_object()) return 0;
    const auto it = objet.find(cle);
    if (it == objet.end()) return 0;
    return entier_i64(*it).value_or(0);
}

std::string texte_ou_vide(const Json& objet, std::string_view cle) {
    if (!objet.is_object()) return {};
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string()) return {};
    return it->get<std::string>();
}

}  // namespace twitch

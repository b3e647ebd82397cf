#include "lib/contrat/verification.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "lib/lecture_json.hpp"

namespace contrat {

namespace {

std::string apercu(const Json& valeur) {
    std::string texte = json_compact(valeur);
    if (texte.size() > 60) texte = texte.substr(0, 57) + "...";
    return texte;
}

Resultat<void> difference(std::string_view chemin, std::string_view attendu, const Json& recu) {
    return echec(fmt::format("`{}` : {} attendu, reçu {}", chemin.empty() ? "." : chemin, attendu, apercu(recu)));
}

std::string chemin_cle(std::string_view chemin, std::string_view cle) { return fmt::format("{}.{}", chemin, cle); }
std::string chemin_indice(std::string_view chemin, std::size_t i) { return fmt::format("{}[{}]", chemin, i); }

bool entier_positif(const Json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

Resultat<void> verifier_schema(const Json& valeur, const lecture_json::Schema& schema, const std::string& chemin);

Resultat<void> verifier_champ_lu(const Json& v, const lecture_json::Champ& champ, const std::string& chemin) {
    using lecture_json::Genre;
    switch (champ.genre) {
        case Genre::texte:
        case Genre::texte_json:
            return v.is_string() ? Resultat<void>{} : difference(chemin, "texte", v);
        case Genre::booleen: return v.is_boolean() ? Resultat<void>{} : difference(chemin, "booléen", v);
        case Genre::u8:
        case Genre::u16:
        case Genre::u32:
        case Genre::u64: return entier_positif(v) ? Resultat<void>{} : difference(chemin, "entier positif", v);
        case Genre::i64: return v.is_number_integer() ? Resultat<void>{} : difference(chemin, "entier", v);
        case Genre::f32:
        case Genre::f64: return v.is_number() ? Resultat<void>{} : difference(chemin, "nombre", v);
        case Genre::textes: {
            if (!v.is_array()) return difference(chemin, "liste de textes", v);
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string()) return difference(chemin_indice(chemin, i), "texte", v[i]);
            }
            return {};
        }
        case Genre::valeur: return {};
        case Genre::enregistrement: return verifier_schema(v, *champ.schema, chemin);
        case Genre::liste: {
            if (!v.is_array()) return difference(chemin, "liste", v);
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (auto r = verifier_schema(v[i], *champ.schema, chemin_indice(chemin, i)); !r) return r;
            }
            return {};
        }
    }
    return {};
}

Resultat<void> verifier_schema(const Json& valeur, const lecture_json::Schema& schema, const std::string& chemin) {
    if (!valeur.is_object()) return difference(chemin, fmt::format("objet {}", schema.nom), valeur);
    for (const auto& champ : schema.champs) {
        const auto it = valeur.find(champ.cle);
        if (it == valeur.end()) {
            if (champ.presence == lecture_json::Presence::requise) {
                return echec(fmt::format("`{}` : clé « {} » absente", chemin.empty() ? "." : chemin, champ.cle));
            }
            continue;
        }
        if (auto r = verifier_champ_lu(*it, champ, chemin_cle(chemin, champ.cle)); !r) return r;
    }
    for (const auto& [cle, _] : valeur.items()) {
        bool connue = false;
        for (const auto& champ : schema.champs) connue = connue || champ.cle == cle;
        if (!connue) return echec(fmt::format("`{}` : clé « {} » non déclarée", chemin.empty() ? "." : chemin, cle));
    }
    return {};
}

Resultat<void> verifier_en(const Json& valeur, const Forme& forme, const std::string& chemin) {
    switch (forme.sorte) {
        case Sorte::nul: return valeur.is_null() ? Resultat<void>{} : difference(chemin, "null", valeur);
        case Sorte::booleen: return valeur.is_boolean() ? Resultat<void>{} : difference(chemin, "booléen", valeur);
        case Sorte::entier: return valeur.is_number_integer() ? Resultat<void>{} : difference(chemin, "entier", valeur);
        case Sorte::nombre: return valeur.is_number() ? Resultat<void>{} : difference(chemin, "nombre", valeur);
        case Sorte::texte: return valeur.is_string() ? Resultat<void>{} : difference(chemin, "texte", valeur);
        case Sorte::valeur: return {};
        case Sorte::nullable:
            if (valeur.is_null()) return {};
            return verifier_en(valeur, *forme.element, chemin);
        case Sorte::liste: {
            if (!valeur.is_array()) return difference(chemin, "liste", valeur);
            for (std::size_t i = 0; i < valeur.size(); ++i) {
                if (auto r = verifier_en(valeur[i], *forme.element, chemin_indice(chemin, i)); !r) return r;
            }
            return {};
        }
        case Sorte::dictionnaire: {
            if (!valeur.is_object()) return difference(chemin, "objet", valeur);
            for (const auto& [cle, v] : valeur.items()) {
                if (auto r = verifier_en(v, *forme.element, chemin_cle(chemin, cle)); !r) return r;
            }
            return {};
        }
        case Sorte::enumeration: {
            if (valeur.is_string()) {
                for (const auto texte : forme.textes) {
                    if (valeur.get_ref<const std::string&>() == texte) return {};
                }
            }
            return difference(chemin, fmt::format("un texte parmi {}", fmt::join(forme.textes, ", ")), valeur);
        }
        case Sorte::schema_lu: return verifier_schema(valeur, *forme.schema, chemin);
        case Sorte::variante: {
            std::string raisons;
            for (const Forme* alternative : forme.alternatives) {
                auto r = verifier_en(valeur, *alternative, chemin);
                if (r) return {};
                raisons += fmt::format("{}{}", raisons.empty() ? "" : " | ", r.error());
            }
            return echec(fmt::format("aucune forme ne convient ({})", raisons));
        }
        case Sorte::tuple: {
            if (!valeur.is_array() || valeur.size() != forme.alternatives.size()) {
                return difference(chemin, fmt::format("liste de {} éléments", forme.alternatives.size()), valeur);
            }
            for (std::size_t i = 0; i < valeur.size(); ++i) {
                if (auto r = verifier_en(valeur[i], *forme.alternatives[i], chemin_indice(chemin, i)); !r) return r;
            }
            return {};
        }
        case Sorte::objet: {
            if (!valeur.is_object()) return difference(chemin, fmt::format("objet {}", forme.nom), valeur);
            for (const auto& champ : forme.champs) {
                const auto it = valeur.find(champ.cle);
                if (it == valeur.end()) {
                    if (champ.facultatif) continue;
                    return echec(fmt::format("`{}` : clé « {} » absente", chemin.empty() ? "." : chemin, champ.cle));
                }
                if (auto r = verifier_en(*it, *champ.forme, chemin_cle(chemin, champ.cle)); !r) return r;
            }
            if (forme.ouvert) return {};
            for (const auto& [cle, _] : valeur.items()) {
                bool connue = false;
                for (const auto& champ : forme.champs) connue = connue || champ.cle == cle;
                if (!connue) return echec(fmt::format("`{}` : clé « {} » non déclarée", chemin.empty() ? "." : chemin, cle));
            }
            return {};
        }
    }
    return {};
}

struct Verification {
    Contrat contrat;
    Rapporteur rapporteur = nullptr;
};

// One line per name, appended whole (a single write of a short line to a file opened for appending), so
// processes that check at the same time do not mix their lines.
void relever(std::string_view genre, std::string_view nom) {
    static const char* const fichier = std::getenv("QIV_CONTRAT_RELEVE");
    if (fichier == nullptr || *fichier == '\0') return;
    if (std::FILE* f = std::fopen(fichier, "a")) {
        const std::string ligne = fmt::format("{} {}\n", genre, nom);
        std::fwrite(ligne.data(), 1, ligne.size(), f);
        std::fclose(f);
    }
}

// Written once at start, before the threads that read it; a later activation (tests) replaces it whole.
std::atomic<const Verification*> verification_courante{nullptr};

}  // namespace

Resultat<void> verifier(const Json& valeur, const Forme& forme) { return verifier_en(valeur, forme, ""); }

void activer_verification(const Contrat& contrat, Rapporteur rapporteur) {
    // Every table given is kept for the life of the process: a reader may still hold the previous one.
    static std::mutex mutex;
    static std::vector<std::unique_ptr<Verification>> gardees;
    std::lock_guard verrou(mutex);
    gardees.push_back(std::make_unique<Verification>(Verification{contrat, rapporteur}));
    verification_courante.store(gardees.back().get());
}

bool verification_active() noexcept { return verification_courante.load() != nullptr; }

const EvenementDeclare* evenement_declare(const Contrat& contrat, std::string_view nom) noexcept {
    for (const auto& e : contrat.evenements) {
        if (e.nom == nom) return &e;
    }
    return nullptr;
}

void verifier_reponse(std::string_view commande, const Forme& forme, const Json& valeur) {
    const Verification* v = verification_courante.load();
    if (!v) return;
    relever("commande", commande);
    if (auto r = verifier(valeur, forme); !r) {
        v->rapporteur(fmt::format("[Contrat] Réponse de {} hors contrat : {} ; reçu {}", commande, r.error(),
                                  apercu(valeur)));
    }
}

void verifier_evenement(std::string_view nom, const Json& charge) {
    const Verification* v = verification_courante.load();
    if (!v) return;
    relever("evenement", nom);
    const EvenementDeclare* declare = evenement_declare(v->contrat, nom);
    if (!declare) {
        v->rapporteur(fmt::format("[Contrat] Événement {} non déclaré", nom));
        return;
    }
    if (auto r = verifier(charge, *declare->charge); !r) {
        v->rapporteur(fmt::format("[Contrat] Événement {} hors contrat : {} ; reçu {}", nom, r.error(), apercu(charge)));
    }
}

}  // namespace contrat

#include "hote/plugins/magasins.hpp"

#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "hote/plugins/arguments.hpp"
#include "lib/journal.hpp"
#include "plateforme/fichier_atomique.hpp"
#include "plateforme/mise_de_cote.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::hote";

// What made a file unusable, as the streamer reads it.
struct Illisible {
    std::string raison;
};

// The file's values; an unusable file gives its reason, never an empty store.
std::variant<Json, Illisible> lire_valeurs(const fs::path& fichier) {
    std::error_code ec;
    if (!fs::exists(fichier, ec) && !ec) return Json::object();
    auto contenu = plateforme::lire_fichier_borne(fichier, taille_max_magasin);
    if (!contenu) return Illisible{contenu.error()};
    bool trop_profond = false;
    Json valeurs = Json::parse(
        *contenu,
        [&trop_profond](int profondeur, Json::parse_event_t, Json&) {
            trop_profond = trop_profond || profondeur > profondeur_max_magasin;
            return !trop_profond;
        },
        false);
    if (trop_profond) return Illisible{fmt::format("JSON imbriqué sur plus de {} niveaux", profondeur_max_magasin)};
    if (valeurs.is_discarded()) return Illisible{"JSON invalide"};
    if (!valeurs.is_object()) return Illisible{"JSON invalide (pas un objet)"};
    return valeurs;
}

}  // namespace

Magasins::Magasins(fs::path dossier_base) : dossier_base_(std::move(dossier_base)) {}

Resultat<fs::path> Magasins::resoudre(std::string_view chemin) const {
    const fs::path relatif = fs::path(chemin).lexically_normal();
    if (chemin.empty() || relatif.is_absolute() || relatif.empty() || *relatif.begin() == ".." ||
        relatif.filename().empty()) {
        return echec("Chemin de magasin refusé : " + std::string(chemin));
    }
    return dossier_base_ / relatif;
}

Resultat<Json> Magasins::lire(const fs::path& fichier) {
    auto lu = lire_valeurs(fichier);
    if (auto* illisible = std::get_if<Illisible>(&lu)) return echec("Impossible de lire " + fichier.string() + " : " + illisible->raison);
    return std::get<Json>(std::move(lu));
}

Resultat<Json> Magasins::charger(const fs::path& fichier) {
    if (const auto ouvert = ouverts_.find(fichier); ouvert != ouverts_.end()) return ouvert->second.mis_de_cote;
    // Read once: a failure is not worth a new read of a large file for every store of the page.
    if (const auto echoue = echecs_.find(fichier); echoue != echecs_.end()) return echec(echoue->second);
    auto lu = lire_valeurs(fichier);
    if (auto* valeurs = std::get_if<Json>(&lu)) {
        ouverts_.emplace(fichier, Magasin{fichier, std::move(*valeurs)});
        return Json(nullptr);
    }
    const std::string raison = std::get<Illisible>(lu).raison;
    const std::string nom = fichier.filename().string();
    // The file itself goes aside (a link's target, in the target's folder), the link stays for the saves.
    const auto aside = plateforme::mettre_de_cote(plateforme::cible_des_liens(fichier));
    if (!aside) {
        journal::erreur(cible, "[App] {} illisible ({}) et impossible à mettre de côté ({}) : il reste tel quel, les réglages "
                               "ne seront pas enregistrés",
                        nom, raison, aside.error());
        return echec(echecs_[fichier] = "Impossible de lire " + fichier.string() + " : " + raison);
    }
    journal::attention(cible, "[App] {} illisible ({}) : gardé sous {}, les réglages repartent des valeurs par défaut", nom,
                       raison, aside->string());
    Magasin ouvert{fichier};
    ouvert.mis_de_cote = {{"misDeCote", aside->string()}, {"raison", raison}};
    return ouverts_.emplace(fichier, std::move(ouvert)).first->second.mis_de_cote;
}

Resultat<void> Magasins::sauvegarder(Magasin& magasin) {
    if (sauvegardes_bloquees_) {
        return echec("Sauvegarde refusée : les données ont été réinitialisées, redémarrage en attente");
    }
    auto r = plateforme::creer_dossier_prive(magasin.fichier.parent_path());
    if (r) r = plateforme::ecrire_fichier_atomique(magasin.fichier, magasin.valeurs.dump(2, ' ', false, Json::error_handler_t::replace), 0600);
    if (!r) {
        // Logged once until a save works again: the page saves at every change.
        if (!std::exchange(magasin.sauvegarde_echouee, true)) {
            journal::erreur(cible, "[App] Sauvegarde de {} échouée : {}", magasin.fichier.filename().string(), r.error());
        }
        return echec("Impossible d'écrire " + magasin.fichier.string() + " : " + r.error());
    }
    if (std::exchange(magasin.sauvegarde_echouee, false)) {
        journal::info(cible, "[App] Sauvegarde de {} de nouveau possible", magasin.fichier.filename().string());
    }
    return {};
}

Resultat<Json> Magasins::executer(std::string_view operation, const Json& arguments) {
    auto chemin = plugins::texte_argument(arguments, "path");
    if (!chemin) return echec(chemin.error());
    auto fichier = resoudre(*chemin);
    if (!fichier) return echec(fichier.error());

    std::lock_guard verrou(mutex_);
    if (operation == "load") return charger(*fichier);
    if (operation == "get_store") return Json(ouverts_.contains(*fichier));

    const auto it = ouverts_.find(*fichier);
    if (it == ouverts_.end()) return echec("Magasin non chargé : " + *chemin);
    Magasin& magasin = it->second;
    Json& valeurs = magasin.valeurs;

    if (operation == "save") {
        if (auto r = sauvegarder(magasin); !r) return echec(r.error());
        return Json(nullptr);
    }
    if (operation == "reload") {
        auto relu = lire(magasin.fichier);
        if (!relu) return echec(relu.error());
        valeurs = std::move(*relu);
        return Json(nullptr);
    }
    if (operation == "clear" || operation == "reset") {
        valeurs = Json::object();
        return Json(nullptr);
    }
    if (operation == "length") return Json(valeurs.size());
    if (operation == "keys" || operation == "values" || operation == "entries") {
        Json liste = Json::array();
        for (const auto& [cle, valeur] : valeurs.items()) {
            if (operation == "keys") liste.push_back(cle);
            else if (operation == "values") liste.push_back(valeur);
            else liste.push_back(Json::array({cle, valeur}));
        }
        return liste;
    }

    auto cle = plugins::texte_argument(arguments, "key");
    if (!cle) return echec(cle.error());
    if (operation == "get") {
        const auto v = valeurs.find(*cle);
        return v == valeurs.end() ? Json::array({nullptr, false}) : Json::array({*v, true});
    }
    if (operation == "has") return Json(valeurs.contains(*cle));
    if (operation == "delete") return Json(valeurs.erase(*cle) > 0);
    if (operation == "set") {
        const auto valeur = arguments.find("value");
        valeurs[*cle] = valeur == arguments.end() ? Json(nullptr) : *valeur;
        return Json(nullptr);
    }
    return echec("Opération de magasin inconnue : " + std::string(operation));
}

bool Magasins::vider_et_fermer(std::string_view chemin) {
    auto fichier = resoudre(chemin);
    if (!fichier) return false;
    std::lock_guard verrou(mutex_);
    echecs_.erase(*fichier);
    const auto it = ouverts_.find(*fichier);
    if (it == ouverts_.end()) return false;
    it->second.valeurs = Json::object();
    (void)sauvegarder(it->second);  // a failed save changes nothing: the file is deleted next
    ouverts_.erase(it);
    return true;
}

void Magasins::repartir_des_fichiers() {
    std::lock_guard verrou(mutex_);
    if (!sauvegardes_bloquees_) return;
    ouverts_.clear();
    echecs_.clear();
    sauvegardes_bloquees_ = false;
}

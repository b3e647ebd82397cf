#include "hote/plugins/magasins.hpp"

#include <system_error>

#include "hote/plugins/arguments.hpp"
#include "plateforme/fichier_atomique.hpp"

namespace fs = std::filesystem;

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
    std::error_code ec;
    if (!fs::exists(fichier, ec)) return Json::object();
    auto contenu = plateforme::lire_fichier_entier(fichier);
    if (!contenu) return echec("Impossible de lire " + fichier.string() + " : " + contenu.error());
    Json valeurs = lire_json(*contenu);
    if (!valeurs.is_object()) return echec("Impossible de lire " + fichier.string() + " : JSON invalide");
    return valeurs;
}

Resultat<Json> Magasins::charger(const fs::path& fichier) {
    if (ouverts_.contains(fichier)) return Json(nullptr);
    auto valeurs = lire(fichier);
    if (!valeurs) return echec(valeurs.error());
    ouverts_.emplace(fichier, Magasin{fichier, std::move(*valeurs)});
    return Json(nullptr);
}

Resultat<void> Magasins::sauvegarder(const Magasin& magasin) {
    if (sauvegardes_bloquees_) {
        return echec("Sauvegarde refusée : les données ont été réinitialisées, redémarrage en attente");
    }
    std::error_code ec;
    fs::create_directories(magasin.fichier.parent_path(), ec);
    if (auto r = plateforme::ecrire_fichier_atomique(magasin.fichier, magasin.valeurs.dump(2, ' ', false, Json::error_handler_t::replace), 0600); !r) {
        return echec("Impossible d'écrire " + magasin.fichier.string() + " : " + r.error());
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
    sauvegardes_bloquees_ = false;
}

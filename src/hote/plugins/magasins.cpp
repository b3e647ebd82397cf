#include "hote/plugins/magasins.hpp"

#include <system_error>

#include <fmt/format.h>

#include "hote/plugins/operations.hpp"
#include "hote/plugins/table.hpp"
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

Resultat<void> Magasins::charger(const fs::path& fichier) {
    if (ouverts_.contains(fichier)) return {};
    auto valeurs = lire(fichier);
    if (!valeurs) return echec(valeurs.error());
    ouverts_.emplace(fichier, Magasin{fichier, std::move(*valeurs)});
    return {};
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

Resultat<Magasins::Magasin*> Magasins::ouvert(std::string_view chemin) {
    auto fichier = resoudre(chemin);
    if (!fichier) return echec(fichier.error());
    const auto it = ouverts_.find(*fichier);
    if (it == ouverts_.end()) return echec("Magasin non chargé : " + std::string(chemin));
    return &it->second;
}

// One function per declared operation; each takes the mutex for its whole run.
struct Magasins::Operations {
    using Verrou = std::lock_guard<std::mutex>;

    static Resultat<void> load(Magasins& m, std::string path) {
        auto fichier = m.resoudre(path);
        if (!fichier) return echec(fichier.error());
        Verrou verrou(m.mutex_);
        if (auto r = m.charger(*fichier); !r) return echec(r.error());
        return {};
    }
    static Resultat<bool> get_store(Magasins& m, std::string path) {
        auto fichier = m.resoudre(path);
        if (!fichier) return echec(fichier.error());
        Verrou verrou(m.mutex_);
        return m.ouverts_.contains(*fichier);
    }
    static Resultat<std::tuple<Json, bool>> get(Magasins& m, std::string path, std::string key) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        const auto v = (*magasin)->valeurs.find(key);
        if (v == (*magasin)->valeurs.end()) return std::tuple<Json, bool>(nullptr, false);
        return std::tuple<Json, bool>(*v, true);
    }
    static Resultat<void> set(Magasins& m, std::string path, std::string key, std::optional<Json> value) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        (*magasin)->valeurs[key] = value ? std::move(*value) : Json(nullptr);
        return {};
    }
    static Resultat<bool> has(Magasins& m, std::string path, std::string key) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        return (*magasin)->valeurs.contains(key);
    }
    static Resultat<bool> supprimer(Magasins& m, std::string path, std::string key) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        return (*magasin)->valeurs.erase(key) > 0;
    }
    static Resultat<void> vider(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        (*magasin)->valeurs = Json::object();
        return {};
    }
    static Resultat<std::vector<std::string>> keys(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        std::vector<std::string> cles;
        for (const auto& [cle, _] : (*magasin)->valeurs.items()) cles.push_back(cle);
        return cles;
    }
    static Resultat<std::vector<Json>> values(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        std::vector<Json> valeurs;
        for (const auto& [_, valeur] : (*magasin)->valeurs.items()) valeurs.push_back(valeur);
        return valeurs;
    }
    static Resultat<std::vector<std::tuple<std::string, Json>>> entries(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        std::vector<std::tuple<std::string, Json>> entrees;
        for (const auto& [cle, valeur] : (*magasin)->valeurs.items()) entrees.emplace_back(cle, valeur);
        return entrees;
    }
    static Resultat<std::uint64_t> length(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        return (*magasin)->valeurs.size();
    }
    static Resultat<void> reload(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        auto relu = lire((*magasin)->fichier);
        if (!relu) return echec(relu.error());
        (*magasin)->valeurs = std::move(*relu);
        return {};
    }
    static Resultat<void> save(Magasins& m, std::string path) {
        Verrou verrou(m.mutex_);
        auto magasin = m.ouvert(path);
        if (!magasin) return echec(magasin.error());
        return m.sauvegarder(**magasin);
    }
};

namespace {

using plugins::entree;
using plugins::OperationsMagasin;
using O = Magasins::Operations;

constexpr plugins::EntreeOperation<Magasins> operations[] = {
    entree<OperationsMagasin, "plugin:store|load", &O::load>(),
    entree<OperationsMagasin, "plugin:store|get_store", &O::get_store>(),
    entree<OperationsMagasin, "plugin:store|get", &O::get>(),
    entree<OperationsMagasin, "plugin:store|set", &O::set>(),
    entree<OperationsMagasin, "plugin:store|has", &O::has>(),
    entree<OperationsMagasin, "plugin:store|delete", &O::supprimer>(),
    entree<OperationsMagasin, "plugin:store|clear", &O::vider>(),
    entree<OperationsMagasin, "plugin:store|reset", &O::vider>(),
    entree<OperationsMagasin, "plugin:store|keys", &O::keys>(),
    entree<OperationsMagasin, "plugin:store|values", &O::values>(),
    entree<OperationsMagasin, "plugin:store|entries", &O::entries>(),
    entree<OperationsMagasin, "plugin:store|length", &O::length>(),
    entree<OperationsMagasin, "plugin:store|reload", &O::reload>(),
    entree<OperationsMagasin, "plugin:store|save", &O::save>(),
};
static_assert(plugins::couvre<OperationsMagasin, Magasins>(operations));

}  // namespace

Resultat<Json> Magasins::executer(std::string_view operation, const Json& arguments) {
    return plugins::executer<Magasins>(operations, fmt::format("plugin:store|{}", operation), *this, arguments);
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

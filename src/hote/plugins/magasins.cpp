#include "hote/plugins/magasins.hpp"

#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "hote/plugins/operations.hpp"
#include "hote/plugins/table.hpp"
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
    auto valeurs = analyser_json(*contenu);
    if (!valeurs && valeurs.error() == texte_profondeur_excessive) {
        return Illisible{fmt::format("JSON imbriqué sur plus de {} niveaux", profondeur_json_max)};
    }
    if (!valeurs) return Illisible{"JSON invalide"};
    if (!valeurs->is_object()) return Illisible{"JSON invalide (pas un objet)"};
    return std::move(*valeurs);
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

Resultat<std::optional<plugins::FichierMisDeCote>> Magasins::charger(const fs::path& fichier) {
    if (const auto ouvert = ouverts_.find(fichier); ouvert != ouverts_.end()) return ouvert->second.mis_de_cote;
    // Read once: a failure is not worth a new read of a large file for every store of the page.
    if (const auto echoue = echecs_.find(fichier); echoue != echecs_.end()) return echec(echoue->second);
    auto lu = lire_valeurs(fichier);
    if (auto* valeurs = std::get_if<Json>(&lu)) {
        ouverts_.emplace(fichier, Magasin{fichier, std::move(*valeurs)});
        return std::nullopt;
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
    ouvert.mis_de_cote = plugins::FichierMisDeCote{aside->string(), raison};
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

    static Resultat<std::optional<plugins::FichierMisDeCote>> load(Magasins& m, std::string path) {
        auto fichier = m.resoudre(path);
        if (!fichier) return echec(fichier.error());
        Verrou verrou(m.mutex_);
        return m.charger(*fichier);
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

#include "hote/plugins/coffres.hpp"

#include <fmt/format.h>

#include "hote/plugins/operations.hpp"
#include "hote/plugins/table.hpp"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view texte_bloque = "Coffre indisponible : les données ont été réinitialisées, redémarrage en attente";

}  // namespace

Coffres::Coffres(fs::path ancien_sel, fs::path dossier_autorise, coffre::ParametresDerivation parametres)
    : ancien_sel_(std::move(ancien_sel)), dossier_autorise_(std::move(dossier_autorise)), parametres_(parametres) {}

void Coffres::fermer_et_bloquer() {
    std::lock_guard verrou(mutex_);
    bloques_ = true;
    ouverts_.clear();
}

void Coffres::debloquer() {
    std::lock_guard verrou(mutex_);
    bloques_ = false;
}

bool Coffres::bloque() {
    std::lock_guard verrou(mutex_);
    return bloques_;
}

Resultat<fs::path> Coffres::chemin_coffre(const std::string& chemin) const {
    const fs::path normal = fs::path(chemin).lexically_normal();
    const fs::path relatif = normal.lexically_relative(dossier_autorise_.lexically_normal());
    if (!normal.is_absolute() || relatif.empty() || *relatif.begin() == ".." || *relatif.begin() == ".") {
        return echec("Chemin de coffre refusé : " + chemin);
    }
    return normal;
}

Resultat<coffre::Coffre*> Coffres::ouvert(const std::string& chemin) {
    auto fichier = chemin_coffre(chemin);
    if (!fichier) return echec(fichier.error());
    const auto it = ouverts_.find(*fichier);
    if (it == ouverts_.end()) return echec("Coffre non initialisé : " + fichier->string());
    return &it->second;
}

Resultat<coffre::Client*> Coffres::client_ouvert(const std::string& chemin, const std::string& nom_client) {
    auto coffre = ouvert(chemin);
    if (!coffre) return echec(coffre.error());
    coffre::Client* client = (*coffre)->trouver_client(nom_client);
    if (client == nullptr) return echec("Client introuvable dans le coffre : " + nom_client);
    return client;
}

// One function per declared operation.
struct Coffres::Operations {
    using Verrou = std::lock_guard<std::mutex>;
    using Octets = std::optional<coffre::OctetsSecrets>;

    static Resultat<void> initialize(Coffres& c, std::string snapshotPath, std::string password) {
        auto chemin = c.chemin_coffre(snapshotPath);
        if (!chemin) return echec(chemin.error());
        if (c.bloque()) return echec(std::string(texte_bloque));
        auto sel = coffre::sel_du_coffre(*chemin, c.ancien_sel_);
        if (!sel) return echec(sel.error());
        auto ouvert = coffre::Coffre::ouvrir(*chemin, password, *sel, c.parametres_);
        plateforme::effacer_texte(password);
        if (!ouvert) return echec(ouvert.error());
        Verrou verrou(c.mutex_);
        // The deletion may have come during the key derivation: this copy holds nothing to keep.
        if (c.bloques_) return echec(std::string(texte_bloque));
        c.ouverts_.insert_or_assign(*chemin, std::move(*ouvert));
        return {};
    }
    static Resultat<void> load_client(Coffres& c, std::string snapshotPath, std::string client) {
        Verrou verrou(c.mutex_);
        auto coffre = c.ouvert(snapshotPath);
        if (!coffre) return echec(coffre.error());
        if (!(*coffre)->a_client(client)) return echec("Client introuvable dans le coffre : " + client);
        return {};
    }
    static Resultat<void> create_client(Coffres& c, std::string snapshotPath, std::string client) {
        Verrou verrou(c.mutex_);
        auto coffre = c.ouvert(snapshotPath);
        if (!coffre) return echec(coffre.error());
        (*coffre)->client(client);
        return {};
    }
    static Resultat<Octets> get_store_record(Coffres& c, std::string snapshotPath, std::string client, std::string key) {
        Verrou verrou(c.mutex_);
        auto ouvert = c.client_ouvert(snapshotPath, client);
        if (!ouvert) return echec(ouvert.error());
        const auto enregistrement = (*ouvert)->find(key);
        if (enregistrement == (*ouvert)->end()) return Octets();
        return Octets(enregistrement->second);
    }
    static Resultat<void> save_store_record(Coffres& c, std::string snapshotPath, std::string client, std::string key,
                                            coffre::OctetsSecrets value) {
        Verrou verrou(c.mutex_);
        auto ouvert = c.client_ouvert(snapshotPath, client);
        if (!ouvert) return echec(ouvert.error());
        (**ouvert)[key] = std::move(value);
        return {};
    }
    static Resultat<Octets> remove_store_record(Coffres& c, std::string snapshotPath, std::string client,
                                                std::string key) {
        Verrou verrou(c.mutex_);
        auto ouvert = c.client_ouvert(snapshotPath, client);
        if (!ouvert) return echec(ouvert.error());
        const auto enregistrement = (*ouvert)->find(key);
        if (enregistrement == (*ouvert)->end()) return Octets();
        Octets ancien(std::move(enregistrement->second));
        (*ouvert)->erase(enregistrement);
        return ancien;
    }
    static Resultat<void> save(Coffres& c, std::string snapshotPath) {
        Verrou verrou(c.mutex_);
        auto chemin = c.chemin_coffre(snapshotPath);
        if (!chemin) return echec(chemin.error());
        auto coffre = c.ouvert(snapshotPath);
        if (!coffre) return echec(coffre.error());
        return (*coffre)->enregistrer(*chemin);
    }
};

namespace {

using plugins::entree;
using plugins::OperationsCoffre;
using O = Coffres::Operations;

constexpr plugins::EntreeOperation<Coffres> operations[] = {
    entree<OperationsCoffre, "plugin:coffre|initialize", &O::initialize>(),
    entree<OperationsCoffre, "plugin:coffre|load_client", &O::load_client>(),
    entree<OperationsCoffre, "plugin:coffre|create_client", &O::create_client>(),
    entree<OperationsCoffre, "plugin:coffre|get_store_record", &O::get_store_record>(),
    entree<OperationsCoffre, "plugin:coffre|save_store_record", &O::save_store_record>(),
    entree<OperationsCoffre, "plugin:coffre|remove_store_record", &O::remove_store_record>(),
    entree<OperationsCoffre, "plugin:coffre|save", &O::save>(),
};
static_assert(plugins::couvre<OperationsCoffre, Coffres>(operations));

}  // namespace

Resultat<Json> Coffres::executer(std::string_view operation, const Json& arguments) {
    return plugins::executer<Coffres>(operations, fmt::format("plugin:coffre|{}", operation), *this, arguments);
}

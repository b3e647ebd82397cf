#include "aides/app_handle_memoire.hpp"

#include <algorithm>

#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"
#include "lib/contrat/verification.hpp"

// The vaults derive their keys at the cheapest accepted cost: these hosts serve tests.
AppHandleMemoire::AppHandleMemoire(std::filesystem::path racine)
    : racine_(std::move(racine)),
      magasins_(std::make_shared<Magasins>(racine_ / "donnees")),
      coffres_(std::make_shared<Coffres>(racine_ / "local" / "salt.txt", racine_ / "donnees",
                                         coffre::ParametresDerivation::minimaux())) {}

void AppHandleMemoire::emettre(std::string_view evenement, const Json& charge) {
    if (contrat::verification_active()) contrat::verifier_evenement(evenement, charge);
    std::lock_guard verrou(mutex_);
    evenements_.push_back({std::string(evenement), charge});
}

void AppHandleMemoire::retirer_dossier(DossierApp quel) {
    std::lock_guard verrou(mutex_);
    dossiers_retires_.insert(quel);
}

Resultat<std::filesystem::path> AppHandleMemoire::dossier(DossierApp quel) const {
    if (racine_.empty()) return echec("aucun dossier configuré");
    {
        std::lock_guard verrou(mutex_);
        if (dossiers_retires_.contains(quel)) return echec("dossier retiré");
    }
    switch (quel) {
        case DossierApp::donnees: return racine_ / "donnees";
        case DossierApp::donnees_locales: return racine_ / "local";
        case DossierApp::ressources: return racine_ / "ressources";
    }
    return echec("dossier inconnu");
}

asio::awaitable<bool> AppHandleMemoire::fenetre_existe(std::string label) {
    std::lock_guard verrou(mutex_);
    co_return fenetres_.contains(label);
}

asio::awaitable<Resultat<void>> AppHandleMemoire::ouvrir_fenetre(OptionsFenetre options) {
    std::lock_guard verrou(mutex_);
    operations_.push_back("ouvrir " + options.label);
    fenetres_[options.label] = options;
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> AppHandleMemoire::focaliser_fenetre(std::string label) {
    std::lock_guard verrou(mutex_);
    if (!fenetres_.contains(label)) co_return echec("fenêtre introuvable : " + label);
    operations_.push_back("focaliser " + label);
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> AppHandleMemoire::fermer_fenetre(std::string label) {
    std::lock_guard verrou(mutex_);
    if (fenetres_.erase(label) == 0) co_return echec("fenêtre introuvable : " + label);
    operations_.push_back("fermer " + label);
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> AppHandleMemoire::recharger_fenetre(std::string label) {
    std::lock_guard verrou(mutex_);
    if (!fenetres_.contains(label)) co_return echec("fenêtre introuvable : " + label);
    operations_.push_back("recharger " + label);
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> AppHandleMemoire::dimensionner_fenetre(std::string label, int largeur, int hauteur) {
    std::lock_guard verrou(mutex_);
    const auto it = fenetres_.find(label);
    if (it == fenetres_.end()) co_return echec("fenêtre introuvable : " + label);
    it->second.largeur = largeur;
    it->second.hauteur = hauteur;
    operations_.push_back("dimensionner " + label);
    co_return Resultat<void>{};
}

void AppHandleMemoire::quitter(int code) {
    std::lock_guard verrou(mutex_);
    code_sortie_ = code;
}

asio::awaitable<Resultat<void>> AppHandleMemoire::redemarrer() {
    std::lock_guard verrou(mutex_);
    if (refus_redemarrage_) co_return echec(*refus_redemarrage_);
    redemarrage_ = true;
    co_return Resultat<void>{};
}

std::vector<AppHandleMemoire::Evenement> AppHandleMemoire::evenements() const {
    std::lock_guard verrou(mutex_);
    return evenements_;
}

std::vector<AppHandleMemoire::Evenement> AppHandleMemoire::evenements(std::string_view nom) const {
    std::lock_guard verrou(mutex_);
    std::vector<Evenement> choisis;
    for (const auto& e : evenements_) {
        if (e.nom == nom) choisis.push_back(e);
    }
    return choisis;
}

std::vector<Json> AppHandleMemoire::charges(std::string_view nom) const {
    std::lock_guard verrou(mutex_);
    std::vector<Json> charges;
    for (const auto& e : evenements_) {
        if (e.nom == nom) charges.push_back(e.charge);
    }
    return charges;
}

std::size_t AppHandleMemoire::nombre(std::string_view nom, const Json& charge) const {
    std::lock_guard verrou(mutex_);
    return static_cast<std::size_t>(
        std::ranges::count_if(evenements_, [&](const Evenement& e) { return e.nom == nom && e.charge == charge; }));
}

std::map<std::string, OptionsFenetre> AppHandleMemoire::fenetres() const {
    std::lock_guard verrou(mutex_);
    return fenetres_;
}

std::vector<std::string> AppHandleMemoire::operations_fenetres() const {
    std::lock_guard verrou(mutex_);
    return operations_;
}

std::optional<int> AppHandleMemoire::code_sortie() const {
    std::lock_guard verrou(mutex_);
    return code_sortie_;
}

bool AppHandleMemoire::redemarrage_demande() const {
    std::lock_guard verrou(mutex_);
    return redemarrage_;
}

#include "serveur/canal_diffusion.hpp"

#include <algorithm>

void CanalDiffusion::publier_verrouille(TexteDiffuse valeur) {
    anneau_[suivant_ % capacite] = std::move(valeur);
    ++suivant_;
}

void CanalDiffusion::reveiller_tous() {
    std::vector<std::shared_ptr<Abonne>> abonnes;
    {
        std::lock_guard verrou(mutex_);
        abonnes = abonnes_;
    }
    for (const auto& abonne : abonnes) {
        if (abonne->reveil) abonne->reveil();
    }
}

void CanalDiffusion::publier(TexteDiffuse valeur) {
    {
        std::lock_guard verrou(mutex_);
        publier_verrouille(std::move(valeur));
    }
    reveiller_tous();
}

void CanalDiffusion::publier_avec(TexteDiffuse valeur, const std::function<void()>& action) {
    {
        std::lock_guard verrou(mutex_);
        action();
        publier_verrouille(std::move(valeur));
    }
    reveiller_tous();
}

std::unique_ptr<CanalDiffusion::Abonnement> CanalDiffusion::abonner(std::function<void()> reveil) {
    return abonner(std::move(reveil), [] {});
}

std::unique_ptr<CanalDiffusion::Abonnement> CanalDiffusion::abonner(std::function<void()> reveil,
                                                                    const std::function<void()>& avant) {
    auto abonne = std::make_shared<Abonne>(Abonne{std::move(reveil)});
    std::lock_guard verrou(mutex_);
    avant();
    abonnes_.push_back(abonne);
    return std::make_unique<Abonnement>(shared_from_this(), std::move(abonne), suivant_);
}

void CanalDiffusion::executer_verrouille(const std::function<void()>& action) const {
    std::lock_guard verrou(mutex_);
    action();
}

std::size_t CanalDiffusion::nombre_abonnes() const {
    std::lock_guard verrou(mutex_);
    return abonnes_.size();
}

CanalDiffusion::Abonnement::Abonnement(std::shared_ptr<CanalDiffusion> canal, std::shared_ptr<Abonne> abonne,
                                       std::uint64_t curseur)
    : canal_(std::move(canal)), abonne_(std::move(abonne)), curseur_(curseur) {}

CanalDiffusion::Abonnement::~Abonnement() {
    std::lock_guard verrou(canal_->mutex_);
    std::erase(canal_->abonnes_, abonne_);
}

CanalDiffusion::Abonnement::Prise CanalDiffusion::Abonnement::prendre() {
    Prise prise;
    std::lock_guard verrou(canal_->mutex_);
    const std::uint64_t fin = canal_->suivant_;
    const std::uint64_t plus_ancien = fin > capacite ? fin - capacite : 0;
    if (curseur_ < plus_ancien) {
        prise.perdus = plus_ancien - curseur_;
        curseur_ = plus_ancien;
    }
    if (curseur_ < fin) prise.valeur = canal_->anneau_[curseur_++ % capacite];
    return prise;
}

void CanalDiffusion::Abonnement::rattraper(const std::function<void()>& sous_verrou) {
    std::lock_guard verrou(canal_->mutex_);
    sous_verrou();
    curseur_ = canal_->suivant_;
}

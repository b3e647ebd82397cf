#include "serveur/canal_costream.hpp"

#include <algorithm>

void CanalCostream::publier(TexteDiffuse valeur) {
    std::vector<std::shared_ptr<Abonne>> a_reveiller;
    {
        std::lock_guard verrou(mutex_);
        a_reveiller.reserve(abonnes_.size());
        for (const auto& abonne : abonnes_) {
            if (abonne->deborde) continue;
            if (abonne->octets + valeur->size() > limite_par_abonne) {
                abonne->deborde = true;
                abonne->file.clear();
                abonne->octets = 0;
            } else {
                abonne->file.push_back(valeur);
                abonne->octets += valeur->size();
            }
            a_reveiller.push_back(abonne);
        }
    }
    for (const auto& abonne : a_reveiller) {
        if (abonne->reveil) abonne->reveil();
    }
}

std::unique_ptr<CanalCostream::Abonnement> CanalCostream::abonner(std::function<void()> reveil) {
    auto abonne = std::make_shared<Abonne>();
    abonne->reveil = std::move(reveil);
    std::lock_guard verrou(mutex_);
    abonnes_.push_back(abonne);
    return std::make_unique<Abonnement>(shared_from_this(), std::move(abonne));
}

std::size_t CanalCostream::nombre_abonnes() const {
    std::lock_guard verrou(mutex_);
    return abonnes_.size();
}

CanalCostream::Abonnement::Abonnement(std::shared_ptr<CanalCostream> canal, std::shared_ptr<Abonne> abonne)
    : canal_(std::move(canal)), abonne_(std::move(abonne)) {}

CanalCostream::Abonnement::~Abonnement() {
    std::lock_guard verrou(canal_->mutex_);
    std::erase(canal_->abonnes_, abonne_);
}

bool CanalCostream::Abonnement::prendre(std::vector<TexteDiffuse>& valeurs) {
    std::lock_guard verrou(canal_->mutex_);
    valeurs.insert(valeurs.end(), std::make_move_iterator(abonne_->file.begin()),
                   std::make_move_iterator(abonne_->file.end()));
    abonne_->file.clear();
    abonne_->octets = 0;
    return abonne_->deborde;
}

#include "serveur/connexions.hpp"

#include <sys/resource.h>

#include <algorithm>
#include <vector>

RegistreConnexions::Inscription::~Inscription() {
    std::lock_guard verrou(registre_->mutex_);
    registre_->fermetures_.erase(id_);
}

void RegistreConnexions::Inscription::changer_fermeture(std::function<void()> fermer) {
    {
        std::lock_guard verrou(registre_->mutex_);
        if (!registre_->ferme_) {
            registre_->fermetures_[id_] = std::move(fermer);
            return;
        }
    }
    fermer();
}

std::unique_ptr<RegistreConnexions::Inscription> RegistreConnexions::inscrire(std::function<void()> fermer) {
    std::lock_guard verrou(mutex_);
    if (ferme_ || fermetures_.size() >= maximum_) return nullptr;
    const auto id = suivant_++;
    fermetures_.emplace(id, std::move(fermer));
    return std::make_unique<Inscription>(shared_from_this(), id);
}

void RegistreConnexions::fermer_tout() {
    std::vector<std::function<void()>> fermetures;
    {
        std::lock_guard verrou(mutex_);
        ferme_ = true;
        for (const auto& [id, fermer] : fermetures_) fermetures.push_back(fermer);
    }
    for (const auto& fermer : fermetures) fermer();
}

std::size_t RegistreConnexions::nombre() const {
    std::lock_guard verrou(mutex_);
    return fermetures_.size();
}

std::size_t relever_limite_descripteurs() {
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) return 1024;
    if (limite.rlim_cur < limite.rlim_max) {
        rlimit relevee = limite;
        relevee.rlim_cur = limite.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &relevee) == 0) limite = relevee;
    }
    return limite.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<std::size_t>(limite.rlim_cur);
}

std::size_t connexions_max_par_defaut() {
    rlimit limite{};
    const std::size_t souple = ::getrlimit(RLIMIT_NOFILE, &limite) == 0 && limite.rlim_cur != RLIM_INFINITY
                                   ? static_cast<std::size_t>(limite.rlim_cur)
                                   : 1024;
    constexpr std::size_t reserve = 256;
    return std::clamp<std::size_t>(souple > reserve ? souple - reserve : 0, 32, 16'384);
}

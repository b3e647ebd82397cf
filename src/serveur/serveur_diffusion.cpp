#include "serveur/serveur_diffusion.hpp"

#include <fmt/format.h>

ServeurDiffusion::ServeurDiffusion(std::optional<std::filesystem::path> dossier_pages,
                                   std::filesystem::path dossier_medias)
    : dossier_pages_(std::move(dossier_pages)), dossier_medias_(std::move(dossier_medias)) {}

std::shared_ptr<ServeurDiffusion> ServeurDiffusion::nouveau(std::optional<std::filesystem::path> dossier_pages,
                                                            std::filesystem::path dossier_medias) {
    return std::make_shared<ServeurDiffusion>(std::move(dossier_pages), std::move(dossier_medias));
}

std::optional<std::uint16_t> ServeurDiffusion::port() const {
    std::lock_guard verrou(mutex_port_);
    return port_;
}

std::string ServeurDiffusion::url_diffusion() const {
    const auto p = port();
    const std::string base = p ? fmt::format("http://127.0.0.1:{}", *p) : std::string();
    return fmt::format("{}/diffusion.html?role=diffusion&wsPort={}", base, p.value_or(0));
}

void ServeurDiffusion::arreter() { definir_port(std::nullopt); }

void ServeurDiffusion::definir_port(std::optional<std::uint16_t> port) {
    std::lock_guard verrou(mutex_port_);
    port_ = port;
}

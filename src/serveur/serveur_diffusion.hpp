#pragma once
// The overlay server's shared state: folders, the port once bound and the addresses derived from it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class ServeurDiffusion {
public:
    ServeurDiffusion(std::optional<std::filesystem::path> dossier_pages, std::filesystem::path dossier_medias);
    static std::shared_ptr<ServeurDiffusion> nouveau(std::optional<std::filesystem::path> dossier_pages,
                                                     std::filesystem::path dossier_medias);

    std::optional<std::uint16_t> port() const;
    // "{base}/diffusion.html?role=diffusion&wsPort={port}", base empty and port 0 before the start.
    std::string url_diffusion() const;
    // Stops the server without waiting for its task, and forgets the port.
    void arreter();

    const std::optional<std::filesystem::path>& dossier_pages() const { return dossier_pages_; }
    const std::filesystem::path& dossier_medias() const { return dossier_medias_; }

protected:
    void definir_port(std::optional<std::uint16_t> port);

private:
    std::optional<std::filesystem::path> dossier_pages_;
    std::filesystem::path dossier_medias_;
    mutable std::mutex mutex_port_;
    std::optional<std::uint16_t> port_;
};

#include "app/configuration.hpp"

#include <charconv>
#include <chrono>

#include <fmt/format.h>

#include "hote/app_handle.hpp"
#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"
#include "lib/attente_fil.hpp"
#include "lib/journal.hpp"
#include "plateforme/environnement.hpp"
#include "plateforme/mise_de_cote.hpp"
#include "serveur/serveur_diffusion.hpp"
#include "twitch/parametres.hpp"

namespace fs = std::filesystem;

namespace {

// The main thread's wait for the server: past it the window opens without an overlay server (the error is
// logged) rather than never.
constexpr auto attente_serveur = std::chrono::seconds(10);

// Tests that run two programs side by side give the second another preferred port: on the same one, its
// start would end the first as an older instance holding it.
OptionsDemarrage options_demarrage() {
    OptionsDemarrage options;
    if (const auto texte = plateforme::variable_environnement("QIV_TEST_PORT_DIFFUSION")) {
        std::uint16_t port = 0;
        const auto [fin, erreur] = std::from_chars(texte->data(), texte->data() + texte->size(), port);
        if (erreur == std::errc() && fin == texte->data() + texte->size() && port != 0) options.port_prefere = port;
    }
    return options;
}

// Blocks the main thread until the server listens (or failed to), at most `attente_serveur`; the server
// keeps running afterwards.
Resultat<std::uint16_t> demarrer_serveur(ServeurDiffusion& serveur, Runtime& runtime) {
    auto& horloge = *horloge_systeme();
    try {
        auto demarre = attendre_au_plus(runtime.executeur(), serveur.demarrer(runtime.pool_bloquant(), options_demarrage()),
                                        horloge, horloge.maintenant() + attente_serveur);
        if (!demarre) return echec(fmt::format("pas de réponse en {} s", attente_serveur.count()));
        return std::move(*demarre);
    } catch (const std::exception& e) {
        return echec(e.what());
    }
}

// The application's Twitch Client-Id as the Twitch card saved it in the page's settings file (the open
// copy the page writes to, so a value is seen as soon as the card sets it).
std::optional<std::string> client_id_des_reglages(Magasins& magasins) {
    const Json chemin = {{"path", "qiv-config.dat"}};
    if (!magasins.executer("load", chemin)) return std::nullopt;
    const auto lu = magasins.executer("get", {{"path", "qiv-config.dat"}, {"key", "twitch-client-id"}});
    if (!lu || !lu->is_array() || lu->empty() || !(*lu)[0].is_string()) return std::nullopt;
    return (*lu)[0].get<std::string>();
}

}  // namespace

std::optional<fs::path> choisir_dossier_pages(const std::optional<fs::path>& ressources) {
    if (!ressources) return std::nullopt;
    for (const auto& candidat : {*ressources / "dist", *ressources / "_up_" / "dist",
                                 *ressources / ".." / "share" / "qiv-dashboard" / "dist"}) {
        std::error_code ec;
        if (fs::is_directory(candidat, ec)) return candidat.lexically_normal();
    }
    return std::nullopt;
}

Resultat<void> configurer_app(AppHandle& app, Etats& etats, Runtime& runtime) {
    const auto donnees = app.dossier(DossierApp::donnees);
    if (!donnees) return echec("Impossible de trouver app_data_dir : " + donnees.error());
    const auto medias = *donnees / "medias";
    const auto locales = app.dossier(DossierApp::donnees_locales);
    if (!locales) return echec("Impossible de trouver app_local_data_dir : " + locales.error());
    // The settings, the vault and the media are the streamer's alone (folders made by earlier versions
    // were open to every local user).
    for (const auto& dossier : {*donnees, *locales}) {
        if (auto prive = plateforme::creer_dossier_prive(dossier); !prive) {
            journal::attention(journal::cible_racine, "[App] Dossier {} non protégé : {}", dossier.string(), prive.error());
        }
    }
    // The vault's salt lives beside it; earlier versions kept it in the local data folder.
    etats.enregistrer(std::make_shared<Coffres>(*locales / "salt.txt", *donnees));
    if (auto magasins = app.magasins()) {
        twitch::definir_lecteur_client_id([magasins] { return client_id_des_reglages(*magasins); });
    }

    const auto ressources = app.dossier(DossierApp::ressources);
    auto pages = choisir_dossier_pages(ressources ? std::optional<fs::path>(*ressources) : std::nullopt);
    if (!pages) {
        journal::attention(journal::cible_racine, "[App] dist/ introuvable dans resource_dir — fallback app_data_dir");
        pages = *donnees / "dist";
    }

    auto serveur = ServeurDiffusion::nouveau(*pages, medias);
    if (const auto port = demarrer_serveur(*serveur, runtime)) {
        journal::info(journal::cible_racine, "[App] Serveur de diffusion démarré sur le port {}", *port);
    } else {
        journal::erreur(journal::cible_racine, "[App] Impossible de démarrer le serveur de diffusion : {}", port.error());
    }
    etats.enregistrer(std::move(serveur));
    return {};
}

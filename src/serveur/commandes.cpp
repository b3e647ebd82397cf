#include "serveur/commandes.hpp"

#include "lib/commandes/registre.hpp"
#include "serveur/contrat.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace serveur_diffusion {

namespace {

Json enveloppe(std::string_view cle, Json valeur) {
    Json objet = Json::object();
    objet[std::string(cle)] = std::move(valeur);
    return objet;
}

}  // namespace

// The page's scene snapshot, completed with the media base address while the server has a port.
asio::awaitable<Resultat<void>> pousser_snapshot_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json snapshot) {
    if (const auto url = serveur->url_medias(); url && snapshot.is_object()) snapshot["urlMedias"] = *url;
    serveur->pousser_snapshot(snapshot);
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> pousser_overlays_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json overlays) {
    serveur->pousser_overlays(enveloppe("__overlays", std::move(overlays)));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> pousser_chat_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json chat) {
    serveur->pousser_chat(enveloppe("__chat", std::move(chat)));
    co_return Resultat<void>{};
}

// Momentary values: published, never stored for clients that connect later.
asio::awaitable<Resultat<void>> pousser_input_viewer_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json etat) {
    serveur->publier_etat(enveloppe("__inputViewer", std::move(etat)));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<void>> pousser_animation_vellimo(std::shared_ptr<ServeurDiffusion> serveur, Json animation) {
    serveur->publier_etat(enveloppe("__vellimo", std::move(animation)));
    co_return Resultat<void>{};
}

asio::awaitable<Resultat<std::optional<std::string>>> url_medias(std::shared_ptr<ServeurDiffusion> serveur) {
    co_return serveur->url_medias();
}

asio::awaitable<Resultat<std::optional<std::uint16_t>>> port_diffusion(std::shared_ptr<ServeurDiffusion> serveur) {
    co_return serveur->port();
}

asio::awaitable<Resultat<std::string>> url_diffusion(std::shared_ptr<ServeurDiffusion> serveur) {
    co_return serveur->url_diffusion();
}

void enregistrer_commandes(Registre& registre) {
    registre.tache<Commandes, "pousser_snapshot_diffusion">(&pousser_snapshot_diffusion);
    registre.tache<Commandes, "pousser_overlays_diffusion">(&pousser_overlays_diffusion);
    registre.tache<Commandes, "pousser_chat_diffusion">(&pousser_chat_diffusion);
    registre.tache<Commandes, "pousser_input_viewer_diffusion">(&pousser_input_viewer_diffusion);
    registre.tache<Commandes, "pousser_animation_vellimo">(&pousser_animation_vellimo);
    registre.tache<Commandes, "url_medias">(&url_medias);
    registre.tache<Commandes, "port_diffusion">(&port_diffusion);
    registre.tache<Commandes, "url_diffusion">(&url_diffusion);
}

}  // namespace serveur_diffusion

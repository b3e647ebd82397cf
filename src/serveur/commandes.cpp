#include "serveur/commandes.hpp"

#include "lib/commandes/registre.hpp"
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
asio::awaitable<Resultat<Json>> pousser_snapshot_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json snapshot) {
    if (const auto url = serveur->url_medias(); url && snapshot.is_object()) snapshot["urlMedias"] = *url;
    serveur->pousser_snapshot(snapshot);
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> pousser_overlays_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json overlays) {
    serveur->pousser_overlays(enveloppe("__overlays", std::move(overlays)));
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> pousser_chat_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json chat) {
    serveur->pousser_chat(enveloppe("__chat", std::move(chat)));
    co_return Json(nullptr);
}

// Momentary values: published, never stored for clients that connect later.
asio::awaitable<Resultat<Json>> pousser_input_viewer_diffusion(std::shared_ptr<ServeurDiffusion> serveur, Json etat) {
    serveur->publier_etat(enveloppe("__inputViewer", std::move(etat)));
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> pousser_animation_vellimo(std::shared_ptr<ServeurDiffusion> serveur, Json animation) {
    serveur->publier_etat(enveloppe("__vellimo", std::move(animation)));
    co_return Json(nullptr);
}

asio::awaitable<Resultat<Json>> url_medias(std::shared_ptr<ServeurDiffusion> serveur) {
    const auto url = serveur->url_medias();
    co_return url ? Json(*url) : Json(nullptr);
}

asio::awaitable<Resultat<Json>> port_diffusion(std::shared_ptr<ServeurDiffusion> serveur) {
    const auto port = serveur->port();
    co_return port ? Json(*port) : Json(nullptr);
}

asio::awaitable<Resultat<Json>> url_diffusion(std::shared_ptr<ServeurDiffusion> serveur) {
    co_return Json(serveur->url_diffusion());
}

void enregistrer_commandes(Registre& registre) {
    registre.tache("pousser_snapshot_diffusion", &pousser_snapshot_diffusion);
    registre.tache("pousser_overlays_diffusion", &pousser_overlays_diffusion);
    registre.tache("pousser_chat_diffusion", &pousser_chat_diffusion);
    registre.tache("pousser_input_viewer_diffusion", &pousser_input_viewer_diffusion);
    registre.tache("pousser_animation_vellimo", &pousser_animation_vellimo);
    registre.tache("url_medias", &url_medias);
    registre.tache("port_diffusion", &port_diffusion);
    registre.tache("url_diffusion", &url_diffusion);
}

}  // namespace serveur_diffusion

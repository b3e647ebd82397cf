#include "features/medias/openverse_commandes.hpp"

#include <chrono>

#include <fmt/format.h>

#include "features/medias/import_media.hpp"
#include "features/medias/openverse.hpp"
#include "lib/base64.hpp"
#include "lib/journal.hpp"
#include "lib/lecture_json.hpp"
#include "lib/runtime.hpp"
#include "lib/url_whatwg.hpp"
#include "plateforme/fichier_atomique.hpp"
#include "reseau/http_client_partage.hpp"
#include "reseau/statut_http.hpp"
#include "serveur/serveur_diffusion.hpp"

namespace medias {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::medias";

bool succes(long statut) { return statut >= 200 && statut < 300; }

std::string texte_taille_wallpaper(std::uint64_t taille) {
    return fmt::format("Image trop volumineuse ({} Mio, max {} Mio)", taille / 1'048'576,
                       taille_max_wallpaper / 1'048'576);
}

}  // namespace

asio::awaitable<Resultat<PageOpenverse>> rechercher_images_openverse(const HttpClientPartage& http, std::string requete,
                                                            std::optional<std::uint32_t> page_demandee) {
    const std::uint32_t page = std::max<std::uint32_t>(page_demandee.value_or(1), 1);
    journal::info(cible, "[Wallpaper] Recherche Openverse : « {} » (page {})", requete, page);
    // The standard parse writes the letters the query keeps as they are (é) as their UTF-8 escapes.
    const auto url = url_whatwg::analyser_url(url_recherche_openverse(base_openverse(), requete, page));
    if (!url) co_return echec("Erreur requête Openverse : " + url.error());
    reseau::RequeteHttp envoi{
        .url = url->href,
        .entetes = {{"User-Agent", user_agent_openverse()}},
        .delai = std::chrono::seconds(15),
    };
    const reseau::ClientHttp client = http.client_general;  // held for the time of the request
    auto reponse = co_await client.executer(std::move(envoi));
    if (!reponse) {
        const auto& erreur = reponse.error();
        // The head came and the body did not: an error status with an unreadable body counts as empty.
        if (erreur.statut_recu != 0 && !succes(erreur.statut_recu)) {
            co_return echec(fmt::format("Openverse a retourné une erreur ({} : )", reseau::texte_statut(erreur.statut_recu)));
        }
        if (erreur.statut_recu != 0) co_return echec("Impossible de parser la réponse Openverse : " + erreur.message);
        co_return echec("Erreur requête Openverse : " + erreur.message);
    }
    if (!succes(reponse->statut)) {
        co_return echec(fmt::format("Openverse a retourné une erreur ({} : {})", reseau::texte_statut(reponse->statut),
                                    premiers_caracteres(reponse->texte(), 200)));
    }
    const auto valeur = lecture_json::lire_valeur_texte(reponse->corps);
    if (!valeur) co_return echec("Impossible de parser la réponse Openverse : " + valeur.error());
    co_return convertir_reponse_openverse(*valeur);
}

asio::awaitable<Resultat<std::string>> proxy_thumbnail_openverse(const HttpClientPartage& http, std::string url) {
    if (!url.starts_with("https://")) co_return echec("L'URL doit être en HTTPS");
    const auto adresse = url_whatwg::analyser_url(url);
    if (!adresse) co_return echec("Erreur fetch : " + adresse.error());
    reseau::RequeteHttp envoi{
        .url = adresse->href,
        .entetes = {{"User-Agent", user_agent_openverse()}, {"Referer", ""}},
        .delai = std::chrono::seconds(10),
        .taille_max_corps = taille_max_thumbnail,
        .destination_exterieure = true,
        .controler_tete = [](const reseau::ReponseHttp& tete) -> std::optional<std::string> {
            auto type = type_thumbnail(tete.entete("content-type"));
            if (!type) return std::move(type.error());
            return std::nullopt;
        },
    };
    const reseau::ClientHttp client = http.client_general;
    auto reponse = co_await client.executer(std::move(envoi));
    if (!reponse) {
        const auto& erreur = reponse.error();
        using enum reseau::GenreErreurHttp;
        if (erreur.genre == longueur_trop_grande) co_return echec("Image trop volumineuse pour un thumbnail");
        if (erreur.genre == corps_trop_grand) co_return echec("Image trop volumineuse");
        if (erreur.genre == arret_demande) co_return echec(erreur.message);
        if (erreur.statut_recu != 0 && !succes(erreur.statut_recu)) co_return echec("HTTP " + reseau::texte_statut(erreur.statut_recu));
        if (erreur.statut_recu != 0) co_return echec("Lecture : " + erreur.message);
        co_return echec("Erreur fetch : " + erreur.message);
    }
    if (!succes(reponse->statut)) co_return echec("HTTP " + reseau::texte_statut(reponse->statut));
    const auto type = type_thumbnail(reponse->entete("content-type"));
    if (!type) co_return echec(type.error());
    const auto* octets = reinterpret_cast<const unsigned char*>(reponse->corps.data());
    co_return fmt::format("data:{};base64,{}", *type, encoder_base64({octets, reponse->corps.size()}));
}

asio::awaitable<Resultat<std::string>> telecharger_image_openverse(const HttpClientPartage& http,
                                                            std::shared_ptr<ServeurDiffusion> serveur, std::string url,
                                                            std::string nom_fichier) {
    if (!url.starts_with("https://")) co_return echec("L'URL doit être en HTTPS");
    const auto extension = extension_wallpaper(nom_fichier, url);
    journal::info(cible, "[Wallpaper] Téléchargement : {}", url);
    const auto adresse = url_whatwg::analyser_url(url);
    if (!adresse) co_return echec("Erreur téléchargement : " + adresse.error());

    // The body streams into a temporary file beside its final name, which it takes only once complete:
    // a failed download leaves nothing in the media folder.
    const auto nom = generer_nom_media(extension);
    auto temporaire = plateforme::FichierTemporaire::creer(serveur->dossier_medias() / nom, 0644);
    if (!temporaire) co_return echec("Impossible d'enregistrer l'image : " + temporaire.error());
    auto fichier = std::make_shared<plateforme::FichierTemporaire>(std::move(*temporaire));
    auto ecrits = std::make_shared<std::uint64_t>(0);
    reseau::RequeteHttp envoi{
        .url = adresse->href,
        .entetes = {{"User-Agent", user_agent_openverse()}},
        .taille_max_corps = taille_max_wallpaper,
        .destination_exterieure = true,
        .controler_tete = [](const reseau::ReponseHttp& tete) { return refus_type_wallpaper(tete.entete("content-type")); },
        .recevoir_corps = [fichier, ecrits](std::string_view morceau) -> Resultat<void> {
            if (auto ecrit = fichier->ecrire(morceau); !ecrit) return echec("Impossible d'enregistrer l'image : " + ecrit.error());
            *ecrits += morceau.size();
            return {};
        },
    };
    const reseau::ClientHttp client = http.client_general;
    auto reponse = co_await client.executer(std::move(envoi));
    if (!reponse) {
        const auto& erreur = reponse.error();
        using enum reseau::GenreErreurHttp;
        if (erreur.genre == longueur_trop_grande || erreur.genre == corps_trop_grand) {
            co_return echec(texte_taille_wallpaper(erreur.taille));
        }
        if (erreur.genre == arret_demande) co_return echec(erreur.message);
        if (erreur.statut_recu != 0 && !succes(erreur.statut_recu)) {
            co_return echec(fmt::format("Téléchargement échoué (HTTP {})", reseau::texte_statut(erreur.statut_recu)));
        }
        if (erreur.statut_recu != 0) co_return echec("Impossible de lire l'image : " + erreur.message);
        co_return echec("Erreur téléchargement : " + erreur.message);
    }
    if (!succes(reponse->statut)) {
        co_return echec(fmt::format("Téléchargement échoué (HTTP {})", reseau::texte_statut(reponse->statut)));
    }
    // Flushing up to 500 MiB to the disk blocks.
    auto remplacer = [fichier] { return fichier->remplacer_cible(); };
    const auto enregistre = co_await executer_bloquant(std::move(remplacer));
    if (!enregistre) co_return echec("Impossible d'enregistrer l'image : " + enregistre.error());
    journal::info(cible, "[Wallpaper] Téléchargé '{}' → '{}' ({} octets)", nom_fichier, nom, *ecrits);
    co_return nom;
}

}  // namespace medias

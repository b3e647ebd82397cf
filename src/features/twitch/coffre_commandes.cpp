#include "features/twitch/coffre_commandes.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "features/twitch/contrat.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "lib/texte_erreur.hpp"
#include "plateforme/cle_coffre.hpp"

namespace twitch_coffre {
namespace {

constexpr std::string_view cible = "qiv_deck_2026_lib::features::twitch";

asio::awaitable<Resultat<std::string>> twitch_obtenir_cle_coffre() {
    auto cle = co_await plateforme::obtenir_ou_creer_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE);
    if (!cle) co_return echec(cle.error());
    co_return std::move(*cle);
}

asio::awaitable<Resultat<void>> twitch_reinitialiser_stronghold(AppHandle& app) {
    const auto donnees = app.dossier(DossierApp::donnees);
    if (!donnees) co_return echec("Impossible de trouver app_data_dir : " + donnees.error());
    const auto fichier = *donnees / "twitch.hold";
    // One unlink: quick enough to run here. A folder of that name is refused by unlink (EISDIR).
    if (::unlink(fichier.c_str()) == 0) {
        journal::info(cible, "[Twitch] Stronghold corrompu supprimé : {}", fichier.string());
        co_return Resultat<void>{};
    }
    const int code = errno;
    if (code == ENOENT || code == ENOTDIR) {
        journal::info(cible, "[Twitch] Stronghold absent, rien à supprimer");
        co_return Resultat<void>{};
    }
    co_return echec(std::string("Suppression stronghold échouée : ") + texte_errno(code));
}

}  // namespace

void enregistrer_commandes(Registre& registre) {
    registre.tache<twitch::Commandes, "twitch_obtenir_cle_coffre">(&twitch_obtenir_cle_coffre);
    registre.tache<twitch::Commandes, "twitch_reinitialiser_stronghold">(&twitch_reinitialiser_stronghold);
}

}  // namespace twitch_coffre

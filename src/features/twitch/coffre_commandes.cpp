#include "features/twitch/coffre_commandes.hpp"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>

#include "features/twitch/contrat.hpp"
#include "hote/app_handle.hpp"
#include "lib/commandes/registre.hpp"
#include "lib/journal.hpp"
#include "lib/texte_erreur.hpp"
#include "plateforme/cle_coffre.hpp"
#include "plateforme/mise_de_cote.hpp"

namespace twitch_coffre {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view cible = "qiv_deck_2026_lib::features::twitch";
constexpr std::string_view fichier_coffre = "twitch.hold";

asio::awaitable<Resultat<std::string>> twitch_obtenir_cle_coffre(AppHandle& app) {
    const auto donnees = app.dossier(DossierApp::donnees);
    if (!donnees) co_return echec("Impossible de trouver app_data_dir : " + donnees.error());
    auto lue = co_await plateforme::lire_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE);
    if (!lue) co_return echec(std::move(lue.error()));
    if (*lue) co_return std::move(**lue);

    // A vault without its password (a keyring reset, a HOME copied to another machine): a new password
    // would never open it. Said, and the file left as it is, so that the keyring restored opens it again.
    const fs::path coffre = *donnees / fichier_coffre;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(coffre, ec))) {
        journal::attention(cible, "[Twitch] Clé du coffre absente du trousseau alors que {} existe : aucune nouvelle clé, le coffre reste tel quel",
                           coffre.string());
        co_return echec(fmt::format("Clé du coffre absente du trousseau ({}) : {}", texte_cle_absente, coffre.string()));
    }
    co_return co_await plateforme::obtenir_ou_creer_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE);
}

// The vault that no longer opens is kept under a dated name beside it: the secrets may come back with the
// password or the salt that opened it. Answers that name, or null when there was no vault.
asio::awaitable<Resultat<std::optional<std::string>>> twitch_reinitialiser_stronghold(AppHandle& app) {
    const auto donnees = app.dossier(DossierApp::donnees);
    if (!donnees) co_return echec("Impossible de trouver app_data_dir : " + donnees.error());
    const auto fichier = *donnees / fichier_coffre;
    std::error_code ec;
    const auto statut = fs::symlink_status(fichier, ec);
    if (!fs::exists(statut)) {
        journal::info(cible, "[Twitch] Stronghold absent, rien à supprimer");
        co_return std::optional<std::string>();
    }
    if (fs::is_directory(statut)) co_return echec("Mise de côté du coffre échouée : " + texte_errno(EISDIR));
    // One rename in the same folder: quick enough to run here.
    const auto aside = plateforme::mettre_de_cote(fichier);
    if (!aside) co_return echec("Mise de côté du coffre échouée : " + aside.error());
    journal::attention(cible, "[Twitch] Coffre illisible mis de côté : {} gardé sous {}", fichier.string(), aside->string());
    co_return std::optional<std::string>(aside->string());
}

}  // namespace

void enregistrer_commandes(Registre& registre) {
    registre.tache<twitch::Commandes, "twitch_obtenir_cle_coffre">(&twitch_obtenir_cle_coffre);
    registre.tache<twitch::Commandes, "twitch_reinitialiser_stronghold">(&twitch_reinitialiser_stronghold);
}

}  // namespace twitch_coffre

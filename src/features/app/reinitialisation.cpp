#include "features/app/reinitialisation.hpp"

#include <system_error>

#include "hote/plugins/coffres.hpp"
#include "hote/plugins/magasins.hpp"
#include "lib/journal.hpp"
#include "lib/texte_erreur.hpp"
#include "plateforme/cle_coffre.hpp"
#include "plateforme/mise_de_cote.hpp"

namespace commandes_app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view cible = "qiv_deck_2026_lib::features::app";

// Any failure to read the metadata counts as absent.
bool existe(const fs::path& chemin) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(chemin, ec));
}

// Deletes a file whose loss is not worth failing the reset for; true when it was deleted.
bool supprimer_sans_echec(const fs::path& chemin) {
    std::error_code ec;
    return existe(chemin) && fs::remove(chemin, ec) && !ec;
}

}  // namespace

asio::awaitable<Resultat<Json>> reinitialiser_donnees_utilisateur(AppHandle& app) {
    journal::attention(cible, "[App] Réinitialisation complète demandée — suppression de toutes les données utilisateur");
    const auto donnees = app.dossier(DossierApp::donnees);
    if (!donnees) co_return echec("Impossible de trouver app_data_dir : " + donnees.error());

    const auto magasins = app.magasins();
    if (magasins && magasins->vider_et_fermer("qiv-config.dat")) {
        journal::info(cible, "[App] Cache mémoire de qiv-config.dat vidé");
    }
    // Pages may still hold debounced saves: none may write the deleted settings back before the restart.
    // A reset that stops half-way leaves the program running on: the pages then save again.
    if (magasins) magasins->bloquer_sauvegardes();
    const auto echouer = [&](std::string texte) {
        if (magasins) magasins->debloquer_sauvegardes();
        return echec(std::move(texte));
    };

    std::error_code ec;
    if (const auto config = *donnees / "qiv-config.dat"; existe(config)) {
        if (!fs::remove(config, ec) || ec) co_return echouer("Impossible de supprimer qiv-config.dat : " + texte_erreur(ec));
        journal::info(cible, "[App] qiv-config.dat supprimé");
    }

    const auto medias = *donnees / "medias";
    if (existe(medias)) {
        fs::remove_all(medias, ec);
        if (ec) co_return echouer("Impossible de supprimer le dossier medias : " + texte_erreur(ec));
        journal::info(cible, "[App] Dossier medias/ supprimé");
    }
    if (auto r = plateforme::creer_dossier_prive(medias); !r) co_return echouer("Impossible de recréer le dossier medias : " + r.error());

    const auto locales = app.dossier(DossierApp::donnees_locales);
    if (!locales) co_return echouer("Impossible de trouver app_local_data_dir : " + locales.error());

    // Nothing below fails the reset. The open vaults go before their file: a page still holding the
    // old tokens could otherwise save them into a new "twitch.hold" before the restart.
    if (const auto coffres = app.coffres()) coffres->fermer_et_bloquer();
    // The salt lives beside the vault; earlier versions kept it in the local data folder, where a copy stays.
    const bool sel = supprimer_sans_echec(*donnees / "salt.txt");
    if (supprimer_sans_echec(*locales / "salt.txt") || sel) journal::info(cible, "[App] salt.txt supprimé (tokens Twitch invalidés)");
    if (supprimer_sans_echec(*donnees / "twitch.hold")) {
        journal::info(cible, "[App] twitch.hold supprimé (tokens OAuth effacés)");
    }
    (void)co_await plateforme::supprimer_cle_coffre(plateforme::SERVICE_COFFRE, plateforme::COMPTE_COFFRE);

    journal::attention(cible, "[App] Réinitialisation complète terminée — l'app va redémarrer");
    co_return Json(nullptr);
}

}  // namespace commandes_app

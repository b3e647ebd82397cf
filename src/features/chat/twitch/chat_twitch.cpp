#include "features/chat/twitch/chat_twitch.hpp"

#include "features/chat/twitch/avatars.hpp"
#include "features/chat/twitch/boucle.hpp"

namespace chat {

asio::awaitable<Resultat<void>> demarrer_chat_twitch(std::shared_ptr<AppHandle> app, std::shared_ptr<HttpClientPartage> http,
                                                     ChatManager& manager) {
    auto serie = co_await manager.serie.verrouiller();
    co_await arreter_chat_twitch(manager);
    auto tokens = co_await lire_tokens_twitch(*app);
    if (!tokens) co_return echec(std::move(tokens.error()));
    co_await installer_chat_twitch(std::move(app), std::move(http), manager, std::move(*tokens));
    co_return Resultat<void>{};
}

asio::awaitable<void> installer_chat_twitch(std::shared_ptr<AppHandle> app, std::shared_ptr<HttpClientPartage> http,
                                            ChatManager& manager, TokensTwitch tokens) {
    const auto executeur = co_await asio::this_coro::executor;
    RecepteurCommandes commandes;
    {
        auto cellule = co_await manager.commandes->verrouiller();
        cellule->reset();
        cellule->emplace(commandes.emetteur());
    }
    RecepteurDemandes demandes;
    {
        auto cellule = co_await manager.demandes_avatars->verrouiller();
        cellule->reset();
        cellule->emplace(demandes.emetteur());
    }
    auto avatars = lancer_tache_avatars(executeur, EntreesAvatars{app, std::move(http), tokens.access_token,
                                                                  std::move(demandes), manager.cache_avatars,
                                                                  manager.reglages});
    {
        auto cellule = co_await manager.tache_avatars->verrouiller();
        *cellule = std::move(avatars);
    }
    CellulesChat cellules{manager.connecte, manager.cache_avatars, manager.demandes_avatars};
    auto boucle = lancer_boucle_reconnexion(
        executeur, EntreesBoucle{std::move(app), std::move(tokens), std::move(commandes), std::move(cellules), manager.reglages});
    {
        auto cellule = co_await manager.tache_connexion->verrouiller();
        *cellule = std::move(boucle);
    }
}

asio::awaitable<void> arreter_chat_twitch(ChatManager& manager) {
    {
        auto commandes = co_await manager.commandes->verrouiller();
        if (*commandes) (*commandes)->envoyer(Deconnecter{});
    }
    std::optional<TacheChat> tache;
    {
        auto cellule = co_await manager.tache_connexion->verrouiller();
        tache = std::exchange(*cellule, std::nullopt);
    }
    if (tache) co_await tache->abandonner();
    {
        auto cellule = co_await manager.tache_avatars->verrouiller();
        tache = std::exchange(*cellule, std::nullopt);
    }
    if (tache) co_await tache->abandonner();
    {
        auto commandes = co_await manager.commandes->verrouiller();
        commandes->reset();
    }
    {
        auto demandes = co_await manager.demandes_avatars->verrouiller();
        demandes->reset();
    }
    {
        auto connecte = co_await manager.connecte->verrouiller();
        *connecte = false;
    }
}

asio::awaitable<Resultat<void>> envoyer_message_twitch(ChatManager& manager, std::string texte) {
    auto commandes = co_await manager.commandes->verrouiller();
    if (!*commandes) co_return echec(std::string(erreur_non_connecte));
    if (!(*commandes)->envoyer(Envoyer{std::move(texte)})) co_return echec(std::string(erreur_canal_ferme));
    co_return Resultat<void>{};
}

}  // namespace chat

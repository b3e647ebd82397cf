#include "features/chat/twitch/chat_twitch.hpp"

#include "features/chat/twitch/avatars.hpp"
#include "features/chat/twitch/boucle.hpp"

namespace chat {

namespace {

// The start, in the series: it owns what it uses, its caller may be gone before it runs.
asio::awaitable<void> demarrer_en_serie(std::shared_ptr<AppHandle> app, std::shared_ptr<HttpClientPartage> http,
                                        std::shared_ptr<ChatManager> manager, std::shared_ptr<Resultat<void>> issue) {
    co_await arreter_taches_chat(*manager);
    auto tokens = co_await lire_tokens_twitch(*app);
    if (!tokens) {
        *issue = echec(std::move(tokens.error()));
        co_return;
    }
    co_await installer_chat_twitch(std::move(app), std::move(http), *manager, std::move(*tokens));
}

asio::awaitable<void> arreter_en_serie(std::shared_ptr<ChatManager> manager) { co_await arreter_taches_chat(*manager); }

}  // namespace

asio::awaitable<Resultat<void>> demarrer_chat_twitch(std::shared_ptr<AppHandle> app, std::shared_ptr<HttpClientPartage> http,
                                                     ChatManager& manager) {
    auto issue = std::make_shared<Resultat<void>>();
    auto operation = manager.serie.executer(
        [app = std::move(app), http = std::move(http), m = manager.shared_from_this(), issue]() mutable {
            return demarrer_en_serie(std::move(app), std::move(http), std::move(m), issue);
        });
    co_await std::move(operation);
    co_return std::move(*issue);
}

asio::awaitable<void> arreter_chat_twitch(ChatManager& manager) {
    auto operation = manager.serie.executer([m = manager.shared_from_this()] { return arreter_en_serie(m); });
    co_await std::move(operation);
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

asio::awaitable<void> arreter_taches_chat(ChatManager& manager) {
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

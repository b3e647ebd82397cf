#pragma once
// What the chat tests share: the line handler run the way the session runs it (fixed clock, recorded
// events, the ids it queues for the avatar fetcher), and a chat driven through its commands against
// the loopback fake of the Twitch chat.

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "aides/processus.hpp"
#include "fakes/chat_twitch_factice.hpp"
#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/commandes.hpp"
#include "features/chat/twitch/chat_twitch.hpp"
#include "features/chat/twitch/lignes.hpp"
#include "reseau/http_client_partage.hpp"
#include "twitch/parametres.hpp"

namespace aides {

inline constexpr std::int64_t maintenant_fixe = 1700000000000;

// Short waits, so that a test sees several attempts; no keep-alive and no silence watch unless asked.
inline chat::ReglagesChat reglages_courts() {
    using namespace std::chrono_literals;
    chat::ReglagesChat r;
    r.unite_attente = 2ms;
    r.periode_ping = 1h;
    r.silence_max = 1h;
    r.periode_avatars = 20ms;
    r.reessai_avatars = 1h;
    return r;
}

// Sets a cell's value from the test's thread.
template <class T, class V>
void fixer_cellule(Runtime& runtime, std::shared_ptr<Cellule<T>> cellule, V valeur) {
    attendre(runtime, [](std::shared_ptr<Cellule<T>> c, V v) -> asio::awaitable<void> {
        auto acces = co_await c->verrouiller();
        *acces = std::move(v);
    }(std::move(cellule), std::move(valeur)));
}

struct BancLignes {
    BancCommandes banc;
    std::shared_ptr<ChatManager> manager = ChatManager::nouveau();
    std::optional<chat::RecepteurDemandes> demandes;  // set by `ecouter_demandes`

    chat::ContexteLignes contexte() {
        return {*banc.app, manager->cache_avatars, manager->demandes_avatars, std::string(twitch::base_emotes_defaut),
                [] { return maintenant_fixe; }};
    }
    chat::ResultatLigne traiter(std::string_view ligne) {
        auto ctx = contexte();
        return attendre(banc.runtime, chat::traiter_ligne_irc(ligne, ctx));
    }
    // The avatar requests go to a channel of the test from now on.
    void ecouter_demandes() {
        demandes.emplace();
        attendre(banc.runtime, [](std::shared_ptr<ChatManager> m, chat::EmetteurDemandes e) -> asio::awaitable<void> {
            auto cellule = co_await m->demandes_avatars->verrouiller();
            cellule->emplace(std::move(e));
        }(manager, demandes->emetteur()));
    }
    std::vector<std::string> demandes_recues() {
        std::vector<std::string> ids;
        while (auto id = demandes->essayer()) ids.push_back(std::move(*id));
        return ids;
    }
    void mettre_en_cache(std::string id, std::string url) {
        attendre(banc.runtime, [](std::shared_ptr<ChatManager> m, std::string i, std::string u) -> asio::awaitable<void> {
            auto cache = co_await m->cache_avatars->verrouiller();
            (*cache)[i] = u;
        }(manager, std::move(id), std::move(url)));
    }
};

// The chat commands against the fake chat. The credentials are handed over directly (`demarrer`); the
// peer tests read them from a real vault and Secret Service.
struct BancChat : BancCommandes {
    DossierTemporaire dossier;
    ChatTwitchFactice serveur;
    VariableEnvironnement adresse{std::string(twitch::variable_adresse_chat), serveur.url()};
    std::shared_ptr<ChatManager> manager;

    explicit BancChat(chat::ReglagesChat reglages = reglages_courts()) : manager(ChatManager::nouveau(reglages)) {
        app = std::make_shared<AppHandleMemoire>(dossier.chemin());
        etats.enregistrer(manager);
        etats.enregistrer(std::make_shared<HttpClientPartage>(HttpClientPartage::nouveau().value()));
        chat::enregistrer_commandes(registre);
    }
    ~BancChat() { attendre(runtime, chat::arreter_chat_twitch(*manager)); }

    // What `chat_connecter` does once it has read these credentials.
    void demarrer(std::string token, std::string login = "streameuse") {
        attendre(runtime, demarrage(std::move(token), std::move(login)));
    }
    void demarrer() { demarrer(serveur.token_accepte()); }

    asio::awaitable<void> demarrage(std::string token, std::string login) {
        auto serie = co_await manager->serie.verrouiller();
        co_await chat::arreter_chat_twitch(*manager);
        co_await chat::installer_chat_twitch(app, etats.obtenir<HttpClientPartage>(), *manager,
                                             chat::TokensTwitch(std::move(token), std::move(login)));
    }

    Resultat<Json> appeler(std::string nom, Json arguments = Json::object()) {
        return *BancCommandes::appeler(std::move(nom), std::move(arguments));
    }
    Resultat<Json> envoyer(std::string texte) { return appeler("chat_envoyer_message", {{"message", std::move(texte)}}); }
    bool connecte() { return appeler("chat_est_connecte") == Resultat<Json>(Json(true)); }

    // The "etat" of every "chat:connexion" so far.
    std::vector<std::string> etats_connexion() const {
        std::vector<std::string> etats;
        for (const auto& charge : app->charges("chat:connexion")) etats.push_back(charge.at("etat").get<std::string>());
        return etats;
    }
    std::size_t nombre_etats(std::string_view etat) const {
        const auto tous = etats_connexion();
        return static_cast<std::size_t>(std::count(tous.begin(), tous.end(), etat));
    }
};

// Waits (bounded) until `condition` holds.
inline bool bientot(const std::function<bool()>& condition, std::chrono::milliseconds delai = std::chrono::seconds(10)) {
    return attendre_que(condition, delai);
}

}  // namespace aides

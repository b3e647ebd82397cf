#include "features/chat/twitch/lignes.hpp"

#include <chrono>

#include "features/chat/twitch/irc/lignes_irc.hpp"
#include "lib/journal.hpp"

namespace chat {
namespace {

std::string_view premier_param(const MessageIrc& message) {
    return message.params.empty() ? std::string_view{} : std::string_view(message.params.front());
}

// The cached picture of a viewer; a viewer not cached yet is queued for the fetcher (again with each
// message until it is). The cache lock is released before the request lock is taken.
asio::awaitable<void> renseigner_avatar(MessageChat& message, const ContexteLignes& contexte) {
    if (!user_id_valide(message.user_id)) co_return;
    {
        auto cache = co_await contexte.cache_avatars->verrouiller();
        if (const auto it = cache->find(message.user_id); it != cache->end()) {
            message.avatar_url = it->second;
            co_return;
        }
    }
    auto demandes = co_await contexte.demandes_avatars->verrouiller();
    if (*demandes) (*demandes)->envoyer(message.user_id);
}

}  // namespace

std::int64_t maintenant_systeme_ms() {
    const auto depuis_epoque = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(depuis_epoque).count();
    return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

asio::awaitable<ResultatLigne> traiter_ligne_irc(std::string_view ligne, const ContexteLignes& contexte) {
    if (ligne.starts_with("PING ")) {
        std::string reponse = "PONG ";
        reponse.append(ligne.substr(5)).append("\r\n");
        co_return ResultatLigne{false, std::move(reponse)};
    }

    const auto [tags, reste] = separer_tags(ligne);
    const MessageIrc message = parser_message_irc(reste);
    const std::string_view trailing = message.trailing ? std::string_view(*message.trailing) : std::string_view{};
    const std::string& commande = message.command;

    if (commande == "001") {
        journal::info(cible_chat, "[Chat/Twitch] Bienvenue IRC : {}", trailing);
    } else if (commande == "JOIN") {
        journal::debug(cible_chat, "[Chat/Twitch] JOIN {}", premier_param(message));
    } else if (commande == "PART") {
        journal::debug(cible_chat, "[Chat/Twitch] PART {}", premier_param(message));
    } else if (commande == "NOTICE") {
        journal::info(cible_chat, "[Chat/Twitch] NOTICE : {}", trailing);
        if (trailing.find("Login unsuccessful") != std::string_view::npos) {
            journal::erreur(cible_chat, "[Chat/Twitch] Authentification IRC échouée — token invalide ou sans scope chat:read");
            emettre(contexte.app, evenement_connexion, EtatConnexionChat{.etat = EtatChat::erreur});
            co_return ResultatLigne{true, std::nullopt};
        }
    } else if (commande == "PRIVMSG") {
        auto chat = construire_message_chat(tags, message.prefix, message.trailing,
                                            {contexte.maintenant_ms(), contexte.base_emotes});
        if (!chat) co_return ResultatLigne{};
        co_await renseigner_avatar(*chat, contexte);
        emettre(contexte.app, evenement_message, *chat);
        emettre(contexte.app, evenement_presence, presence_de(*chat));
    } else if (commande == "CLEARMSG") {
        journal::debug(cible_chat, "[Chat/Twitch] CLEARMSG reçu");
    } else if (commande == "CLEARCHAT") {
        journal::debug(cible_chat, "[Chat/Twitch] CLEARCHAT reçu");
    }
    co_return ResultatLigne{};
}

}  // namespace chat

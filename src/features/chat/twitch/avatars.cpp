#include "features/chat/twitch/avatars.hpp"

#include <chrono>
#include <map>
#include <set>
#include <span>
#include <vector>

#include <boost/asio/experimental/awaitable_operators.hpp>

#include "features/chat/twitch/boucle.hpp"
#include "features/chat/twitch/irc/evenements.hpp"
#include "features/chat/twitch/lignes.hpp"
#include "lib/journal.hpp"
#include "plateforme/memoire_protegee.hpp"
#include "twitch/avatars.hpp"
#include "twitch/helix.hpp"

namespace chat {
namespace {

using namespace asio::experimental::awaitable_operators;

struct EtatAvatars {
    EntreesAvatars& e;
    std::set<std::string, std::less<>> en_attente;
    std::map<std::string, Horloge::time_point, std::less<>> pas_avant;  // failed look-ups, retried from then
    bool token_refuse = false;

    ~EtatAvatars() { plateforme::effacer_texte(e.access_token); }
};

// The next id of the channel, recorded before anything else can happen (see the loop).
asio::awaitable<void> recevoir_id(RecepteurDemandes& demandes, Horloge& horloge, std::vector<std::string>& recus) {
    auto id = co_await demandes.recevoir();
    // Every sender gone: only the ticks remain, until the abort.
    if (!id) co_await attendre_sans_fin(horloge);
    recus.push_back(std::move(*id));
}

asio::awaitable<void> considerer(EtatAvatars& etat, std::string& id) {
    if (id.empty() || etat.token_refuse) co_return;
    if (const auto echec = etat.pas_avant.find(id); echec != etat.pas_avant.end()) {
        if (etat.e.reglages.horloge->maintenant() < echec->second) co_return;
        etat.pas_avant.erase(echec);
    }
    {
        auto cache = co_await etat.e.cache_avatars->verrouiller();
        if (cache->contains(id)) co_return;
    }
    etat.en_attente.insert(std::move(id));
}

asio::awaitable<void> chercher(EtatAvatars& etat, std::span<const std::string> ids) {
    auto trouves = co_await twitch::helix_recuperer_avatars(etat.e.http->client_twitch, etat.e.access_token, ids);
    if (trouves) {
        auto cache = co_await etat.e.cache_avatars->verrouiller();
        for (auto& avatar : *trouves) {
            if (avatar.avatar_url.empty()) continue;
            (*cache)[avatar.user_id] = avatar.avatar_url;
            emettre(*etat.e.app, evenement_avatar,
                    AvatarChat{.user_id = avatar.user_id, .avatar_url = avatar.avatar_url});
        }
        co_return;
    }
    journal::attention(cible_chat, "[Chat/Twitch] Récupération avatars échouée : {}", trouves.error());
    if (trouves.error() == twitch::erreur_token_expire) {
        journal::attention(cible_chat, "[Chat/Twitch] Token refusé — avatars suspendus jusqu'au prochain démarrage du chat");
        etat.token_refuse = true;
        etat.en_attente.clear();
        co_return;
    }
    const auto reessai = etat.e.reglages.horloge->maintenant() + etat.e.reglages.reessai_avatars;
    for (const auto& id : ids) etat.pas_avant[id] = reessai;
}

asio::awaitable<void> tache_avatars_chat(EntreesAvatars entrees, std::shared_ptr<asio::cancellation_signal> /*garde*/) {
    EtatAvatars etat{entrees, {}, {}};
    const auto periode = entrees.reglages.periode_avatars;
    auto& horloge = *entrees.reglages.horloge;
    auto minuterie = horloge.minuterie(co_await asio::this_coro::executor);
    // The first tick is due at once and taken: batches fall one period, two periods… after the start.
    auto prochain = horloge.maintenant() + periode;
    std::vector<std::string> recus;
    for (;;) {
        minuterie->expirer_a(prochain);
        co_await (minuterie->async_wait(asio::use_awaitable) || recevoir_id(entrees.demandes, horloge, recus));
        for (auto& id : recus) co_await considerer(etat, id);
        recus.clear();
        if (horloge.maintenant() < prochain) continue;
        // Ticks that fell due during a long batch are not skipped: they come at once afterwards.
        prochain += periode;
        // The ids already sent when the tick falls belong to its batch, whichever of the two the wait saw
        // first: a burst of messages just before a tick is not split by the scheduling of this task.
        while (auto id = entrees.demandes.essayer()) co_await considerer(etat, *id);
        if (etat.en_attente.empty()) continue;
        const std::vector<std::string> lot(etat.en_attente.begin(), etat.en_attente.end());
        etat.en_attente.clear();
        for (std::size_t debut = 0; debut < lot.size() && !etat.token_refuse; debut += ids_par_requete) {
            const auto taille = std::min(ids_par_requete, lot.size() - debut);
            co_await chercher(etat, std::span<const std::string>(lot).subspan(debut, taille));
        }
    }
}

}  // namespace

TacheChat lancer_tache_avatars(asio::any_io_executor executeur, EntreesAvatars entrees) {
    return lancer_tache_chat(executeur, [&entrees](std::shared_ptr<asio::cancellation_signal> garde) {
        return tache_avatars_chat(std::move(entrees), std::move(garde));
    });
}

}  // namespace chat

// CTest labels: tsan
// The chat's avatar fetcher against the loopback fake of Twitch Helix: batches, the cache, failures.

#include <gtest/gtest.h>

#include "aides/capture_journal.hpp"
#include "aides/horloge_manuelle.hpp"
#include "features/chat/banc_chat.hpp"
#include "features/chat/twitch/avatars.hpp"
#include "features/twitch/banc_twitch.hpp"

using aides::bientot;
using namespace std::chrono_literals;

namespace {

// The fetcher on a clock that moves only when the test says so: a tick falls where the test puts it, after
// the ids it sent, however slowly the machine runs the fetcher meanwhile.
struct BancAvatars {
    aides::BancTwitch twitch;
    std::shared_ptr<AppHandleMemoire> app = std::make_shared<AppHandleMemoire>();
    std::shared_ptr<aides::HorlogeManuelle> horloge = std::make_shared<aides::HorlogeManuelle>();
    chat::ReglagesChat reglages;
    std::shared_ptr<ChatManager> manager;
    std::optional<chat::EmetteurDemandes> demandes;
    chat::TacheChat tache;

    explicit BancAvatars(chat::ReglagesChat r = aides::reglages_courts()) : reglages(avec_horloge(std::move(r))), manager(ChatManager::nouveau(reglages)) {
        chat::RecepteurDemandes recepteur;
        demandes.emplace(recepteur.emetteur());
        tache = chat::lancer_tache_avatars(
            twitch.banc().runtime.executeur(),
            {app, twitch.banc().etats.obtenir<HttpClientPartage>(), std::string(aides::TwitchFactice::token_initial),
             std::move(recepteur), manager->cache_avatars, reglages});
        // Started: it waits for its first tick.
        EXPECT_TRUE(bientot([&] { return horloge->attentes() == 1; }));
    }
    // Aborted, the task leaves its wait on the clock: a wait still held there would keep the task, which
    // holds the clock, alive past the runtime.
    ~BancAvatars() {
        aides::attendre(twitch.banc().runtime, tache.abandonner());
        EXPECT_TRUE(bientot([&] { return horloge->attentes() == 0; }));
    }

    chat::ReglagesChat avec_horloge(chat::ReglagesChat r) {
        r.horloge = horloge;
        return r;
    }
    void demander(std::initializer_list<std::string> ids) {
        for (const auto& id : ids) demandes->envoyer(id);
    }
    // The next tick, with the ids sent before it; true once the fetcher is done with it (its batch asked
    // and answered) and waits for the one after.
    bool tic() {
        horloge->avancer(reglages.periode_avatars);
        return bientot([&] { return horloge->attentes() == 1; });
    }
    // The "id" values of every "/users" request, request by request.
    std::vector<std::vector<std::string>> requetes_users() {
        std::vector<std::vector<std::string>> requetes;
        for (const auto& r : twitch.twitch().requetes()) {
            if (r.chemin() != "/helix/users") continue;
            std::vector<std::string> ids;
            for (const auto& [cle, valeur] : aides::paires_requete(r.cible)) {
                if (cle == "id") ids.push_back(valeur);
            }
            requetes.push_back(std::move(ids));
        }
        return requetes;
    }
    chat::CacheAvatars cache() {
        return aides::attendre(twitch.banc().runtime, [](std::shared_ptr<ChatManager> m) -> asio::awaitable<chat::CacheAvatars> {
            auto c = co_await m->cache_avatars->verrouiller();
            co_return *c;
        }(manager));
    }
};


}  // namespace

TEST(AvatarsChat, LotsDeCentFusionnesEtMisEnCache) {
    BancAvatars banc;
    aides::fixer_cellule(banc.twitch.banc().runtime, banc.manager->cache_avatars, chat::CacheAvatars{{"7", ""}});
    for (int fois = 0; fois < 10; ++fois) banc.demander({"42"});
    banc.demander({"", "7"});  // an empty id, an id already cached (even without a picture)
    ASSERT_TRUE(banc.tic());
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:avatar").size() == 1; }));
    EXPECT_EQ(banc.requetes_users(), std::vector<std::vector<std::string>>{{"42"}});
    EXPECT_EQ(banc.app->charges("chat:avatar").at(0),
              (Json{{"plateforme", "twitch"}, {"user_id", "42"}, {"avatar_url", banc.twitch.twitch().adresse_avatar("42")}}));
    EXPECT_EQ(banc.cache().at("42"), banc.twitch.twitch().adresse_avatar("42"));

    // 250 new ids pending at one tick: three requests, of 100, 100 and 50.
    for (int i = 1000; i < 1250; ++i) banc.demandes->envoyer(std::to_string(i));
    ASSERT_TRUE(banc.tic());
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:avatar").size() == 251; }));
    const auto requetes = banc.requetes_users();
    ASSERT_EQ(requetes.size(), 4u);
    EXPECT_EQ(requetes[1].size(), 100u);
    EXPECT_EQ(requetes[2].size(), 100u);
    EXPECT_EQ(requetes[3].size(), 50u);
    EXPECT_EQ(banc.cache().size(), 252u);
}

TEST(AvatarsChat, ReponsesIncompletesOuEchouees) {
    aides::CaptureJournal journal;
    auto reglages = aides::reglages_courts();
    reglages.reessai_avatars = 1s;
    BancAvatars banc(reglages);
    // Twitch leaves one user out and gives another no picture: neither is cached, no event.
    banc.twitch.twitch().intercepter([](const aides::RequeteFactice& r) -> std::optional<aides::ReponseFactice> {
        if (r.chemin() != "/helix/users") return std::nullopt;
        return aides::ReponseFactice{200, R"({"data":[{"id":"1","profile_image_url":"https://img.test/1.png"},
                                                      {"id":"2","profile_image_url":""},{"id":"","profile_image_url":"x"}]})"};
    });
    banc.demander({"1", "2", "3"});
    ASSERT_TRUE(banc.tic());
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:avatar").size() == 1; }));
    EXPECT_EQ(banc.requetes_users(), (std::vector<std::vector<std::string>>{{"1", "2", "3"}}));
    EXPECT_EQ(banc.cache(), (chat::CacheAvatars{{"1", "https://img.test/1.png"}}));
    banc.demander({"3"});  // a later message of the one Twitch left out asks again
    ASSERT_TRUE(banc.tic());
    ASSERT_EQ(banc.requetes_users().size(), 2u);
    EXPECT_EQ(banc.requetes_users().back(), std::vector<std::string>{"3"});

    // A failure is not cached: the ids wait for the retry delay, then are asked again.
    banc.twitch.twitch().intercepter([](const aides::RequeteFactice&) -> std::optional<aides::ReponseFactice> {
        return aides::ReponseFactice{503, R"({"error":"Service Unavailable","status":503,"message":""})"};
    });
    banc.demander({"8"});
    ASSERT_TRUE(banc.tic());
    ASSERT_EQ(banc.requetes_users().size(), 3u);
    EXPECT_TRUE(journal.contient("[Chat/Twitch] Récupération avatars échouée : Get Users 503")) << journal.texte();
    banc.twitch.twitch().intercepter({});
    banc.demander({"8"});  // within the retry delay: not asked
    ASSERT_TRUE(banc.tic());
    EXPECT_EQ(banc.requetes_users().size(), 3u);
    EXPECT_FALSE(banc.cache().contains("8"));
    banc.horloge->avancer(reglages.reessai_avatars);
    banc.demander({"8"});
    ASSERT_TRUE(banc.tic());
    EXPECT_TRUE(banc.cache().contains("8"));
    const auto requetes = banc.requetes_users();
    EXPECT_EQ(requetes.size(), 4u);
    EXPECT_EQ(requetes.back(), std::vector<std::string>{"8"});
}

TEST(AvatarsChat, TokenRefuseSuspendLesRecherches) {
    aides::CaptureJournal journal;
    BancAvatars banc;
    banc.twitch.twitch().oublier_jetons();
    banc.demander({"1", "2"});
    ASSERT_TRUE(banc.tic());
    EXPECT_TRUE(journal.contient("[Chat/Twitch] Récupération avatars échouée : token_expire"));
    banc.demander({"3"});
    // Several ticks go by: none asks Twitch again.
    for (int tics = 0; tics < 3; ++tics) ASSERT_TRUE(banc.tic());
    EXPECT_EQ(banc.requetes_users().size(), 1u);
    EXPECT_TRUE(banc.cache().empty());
    EXPECT_TRUE(banc.app->charges("chat:avatar").empty());
}

TEST(AvatarsChat, PhotoDesViewersDuChat) {
    aides::BancTwitch twitch;
    aides::BancChat banc;
    banc.demarrer();
    ASSERT_TRUE(bientot([&] { return banc.connecte(); }));
    banc.serveur.message_de("viewer", "premier", "user-id=1337");
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:avatar").size() == 1; }));
    EXPECT_FALSE(banc.app->charges("chat:message").at(0).contains("avatar_url"));
    banc.serveur.message_de("viewer", "second", "user-id=1337");
    ASSERT_TRUE(bientot([&] { return banc.app->charges("chat:message").size() == 2; }));
    EXPECT_EQ(banc.app->charges("chat:message").at(1)["avatar_url"], twitch.twitch().adresse_avatar("1337"));
    EXPECT_EQ(banc.app->charges("chat:avatar").at(0)["user_id"], "1337");
}

// How long the core takes to turn Twitch's replies into the page's records: a full Helix page of 100
// followers or subscriptions (the community store reads up to 20 of them in a row), the strict reading
// of an OAuth token reply, and the query of a 100-id avatar lookup.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "features/twitch/abonnements.hpp"
#include "features/twitch/enregistrements_oauth.hpp"
#include "features/twitch/utilisateurs.hpp"
#include "lib/lecture_json.hpp"
#include "reseau/formulaire.hpp"
#include "twitch/helix.hpp"

namespace {

std::string page_followers() {
    std::string data;
    for (int i = 0; i < 100; ++i) {
        if (i > 0) data += ',';
        data += fmt::format(R"({{"user_id":"{0}","user_login":"follower_{0}","user_name":"Follower{0}",)"
                            R"("followed_at":"2025-01-01T00:00:00Z"}})",
                            100000000 + i);
    }
    return fmt::format(R"({{"total":123456,"data":[{}],"pagination":{{"cursor":"eyJiIjpudWxsLCJhIjp7Ik9mZnNldCI6MTAwfX0"}}}})", data);
}

std::string page_abonnements() {
    std::string data;
    for (int i = 0; i < 100; ++i) {
        if (i > 0) data += ',';
        data += fmt::format(R"({{"broadcaster_id":"1","broadcaster_login":"chaine","broadcaster_name":"Chaine",)"
                            R"("gifter_id":"","gifter_login":"","gifter_name":"","is_gift":false,"plan_name":"Abonnement",)"
                            R"("tier":"1000","user_id":"{0}","user_login":"abonne_{0}","user_name":"Abonne{0}"}})",
                            200000000 + i);
    }
    return fmt::format(R"({{"data":[{}],"pagination":{{"cursor":"abc"}},"total":4200,"points":4800}})", data);
}

// One Helix page read the way the list commands read it: parse, take "data", decode every entry.
void PageHelix(benchmark::State& etat, const std::string& texte, const lecture_json::Schema& schema) {
    for (auto _ : etat) {
        auto corps = twitch::lire_corps_json(texte, "");
        auto entrees = lecture_json::lire_liste(twitch::donnees_liste(*corps), schema);
        benchmark::DoNotOptimize(entrees);
    }
    etat.SetBytesProcessed(static_cast<std::int64_t>(etat.iterations() * texte.size()));
}
BENCHMARK_CAPTURE(PageHelix, cent_followers, page_followers(), twitch::Follower);
BENCHMARK_CAPTURE(PageHelix, cent_abonnements, page_abonnements(), twitch::Subscription);

void ReponseTokenStricte(benchmark::State& etat) {
    const std::string texte =
        R"({"access_token":"0123456789abcdefghijklmnopqrst","expires_in":14124,"refresh_token":)"
        R"("eyJfaWQmNzMtNGNlOC00MDliLWFiMDQtNzNiOTVlNWUzYzcwIiwiX3VzZXJJZCI6IjEyMzQifQ","scope":)"
        R"(["channel:manage:broadcast","user:read:email","chat:read","chat:edit","channel:manage:moderators",)"
        R"("channel:manage:vips","moderator:manage:banned_users","moderator:read:followers",)"
        R"("moderator:read:moderators","moderator:read:vips","moderator:read:banned_users",)"
        R"("channel:read:subscriptions","bits:read"],"token_type":"bearer"})";
    for (auto _ : etat) benchmark::DoNotOptimize(twitch::lire_reponse_oauth(texte, twitch::ReponseToken));
}
BENCHMARK(ReponseTokenStricte);

void RequeteDeCentAvatars(benchmark::State& etat) {
    reseau::PairesFormulaire paires;
    for (int i = 0; i < 100; ++i) paires.emplace_back("id", std::to_string(100000000 + i));
    for (auto _ : etat) benchmark::DoNotOptimize(reseau::url_avec_requete("https://api.twitch.tv/helix/users", paires));
}
BENCHMARK(RequeteDeCentAvatars);

}  // namespace

#include "features/twitch/abonnements.hpp"

#include <limits>

#include "lib/lecture_json.hpp"
#include "twitch/helix.hpp"

namespace twitch {

std::int64_t somme_scores(const Json& entrees) noexcept {
    std::int64_t total = 0;
    for (const auto& entree : entrees) {
        const auto it = entree.find("score");
        const std::int64_t score = it == entree.end() ? 0 : lecture_json::entier_i64(*it).value_or(0);
        if (__builtin_add_overflow(total, score, &total)) {
            return score > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
        }
    }
    return total;
}

asio::awaitable<Resultat<ClassementBits>> twitch_get_bits_leaderboard(const HttpClientPartage& http,
                                                                      std::string access_token,
                                                                      std::optional<std::string> period,
                                                                      std::optional<std::int64_t> count,
                                                                      std::optional<std::string> after) {
    const auto& operation = operations::get_bits_leaderboard;
    reseau::PairesFormulaire requete{{"period", period.value_or("all")},
                                     {"count", std::to_string(taille_page(count, 100))}};
    if (after) requete.emplace_back("after", std::move(*after));
    auto page = co_await lire_page_helix(http.client_twitch, operation, access_token, std::move(requete),
                                         EntreeBitsLeaderboard);
    if (!page) co_return echec(std::move(page.error()));
    ClassementBits classement;
    classement.total_bits = somme_scores(page->entrees);
    classement.data.valeurs = std::move(page->entrees);
    classement.pagination_cursor = curseur_pagination(page->corps);
    co_return classement;
}

asio::awaitable<Resultat<PageAbonnements>> twitch_get_subscriptions(const HttpClientPartage& http,
                                                                    std::string access_token,
                                                                    std::string broadcaster_id,
                                                                    std::optional<std::int64_t> first,
                                                                    std::optional<std::string> after) {
    const auto& operation = operations::get_subscriptions;
    reseau::PairesFormulaire requete{{"broadcaster_id", std::move(broadcaster_id)},
                                     {"first", std::to_string(taille_page(first, 100))}};
    if (after) requete.emplace_back("after", std::move(*after));
    auto page = co_await lire_page_helix(http.client_twitch, operation, access_token, std::move(requete), Subscription);
    if (!page) co_return echec(std::move(page.error()));
    PageAbonnements resultat;
    resultat.total = lecture_json::entier_i64_ou_zero(page->corps, "total");
    resultat.points = lecture_json::entier_i64_ou_zero(page->corps, "points");
    resultat.data.valeurs = std::move(page->entrees);
    if (auto curseur = curseur_pagination(page->corps)) resultat.pagination_cursor = std::move(*curseur);
    co_return resultat;
}

}  // namespace twitch

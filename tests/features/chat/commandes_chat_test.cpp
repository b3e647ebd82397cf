// The chat commands as the page calls them, without a running chat: the platform each one accepts and
// what a stopped chat answers.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/banc_commandes.hpp"
#include "features/chat/manager/chat_manager.hpp"
#include "features/chat/commandes.hpp"
#include "reseau/http_client_partage.hpp"

namespace {

struct BancCommandesChat : aides::BancCommandes {
    aides::DossierTemporaire dossier;  // without "twitch.hold"

    BancCommandesChat() {
        app = std::make_shared<AppHandleMemoire>(dossier.chemin());
        etats.enregistrer(ChatManager::nouveau());
        etats.enregistrer(std::make_shared<HttpClientPartage>(HttpClientPartage::nouveau().value()));
        chat::enregistrer_commandes(registre);
    }
    Resultat<Json> appeler(std::string nom, Json arguments) { return *BancCommandes::appeler(std::move(nom), std::move(arguments)); }
};

Json avec_plateforme(const std::optional<std::string>& plateforme, Json arguments = Json::object()) {
    if (plateforme) arguments["plateforme"] = *plateforme;
    return arguments;
}

}  // namespace

TEST(CommandesChat, PlateformesRefusees) {
    BancCommandesChat banc;
    struct Cas {
        std::optional<std::string> plateforme;
        std::string connecter, envoyer;
    };
    const Cas cas[] = {
        {"kick", "Kick n'est pas encore implémenté — à venir", "Plateforme 'kick' non supportée"},
        {" dlive ", "DLive n'est pas encore implémenté — à venir", "Plateforme ' dlive ' non supportée"},
        {"youtube", "YouTube n'est pas encore implémenté — à venir", "Plateforme 'youtube' non supportée"},
        {"Twitch", "Plateforme inconnue : Twitch", "Plateforme 'Twitch' non supportée"},
        {"\u3000foo\t", "Plateforme inconnue : foo", "Plateforme '\u3000foo\t' non supportée"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(banc.appeler("chat_connecter", avec_plateforme(c.plateforme)), Resultat<Json>(echec(c.connecter)));
        EXPECT_EQ(banc.appeler("chat_deconnecter", avec_plateforme(c.plateforme)), Resultat<Json>(Json(nullptr)));
        EXPECT_EQ(banc.appeler("chat_est_connecte", avec_plateforme(c.plateforme)), Resultat<Json>(Json(false)));
        EXPECT_EQ(banc.appeler("chat_envoyer_message", avec_plateforme(c.plateforme, {{"message", "x"}})),
                  Resultat<Json>(echec(c.envoyer)));
    }
    // Only the send trims nothing and takes the empty text as given.
    EXPECT_EQ(banc.appeler("chat_envoyer_message", avec_plateforme("", {{"message", "x"}})),
              Resultat<Json>(echec("Plateforme '' non supportée")));
    EXPECT_EQ(banc.appeler("chat_envoyer_message", avec_plateforme("  twitch  ", {{"message", "x"}})),
              Resultat<Json>(echec("Plateforme '  twitch  ' non supportée")));
}

TEST(CommandesChat, ChatArrete) {
    BancCommandesChat banc;
    for (const std::optional<std::string>& p : {std::optional<std::string>(), std::optional<std::string>(""),
                                                std::optional<std::string>("twitch"), std::optional<std::string>("  twitch  ")}) {
        EXPECT_EQ(banc.appeler("chat_est_connecte", avec_plateforme(p)), Resultat<Json>(Json(false)));
        EXPECT_EQ(banc.appeler("chat_deconnecter", avec_plateforme(p)), Resultat<Json>(Json(nullptr)));
    }
    EXPECT_EQ(banc.appeler("chat_envoyer_message", {{"message", "x"}}), Resultat<Json>(echec("Chat non connecté")));
    EXPECT_EQ(banc.appeler("chat_envoyer_message", {{"message", "x"}, {"plateforme", "twitch"}}),
              Resultat<Json>(echec("Chat non connecté")));
    EXPECT_EQ(banc.appeler("chat_envoyer_message", {{"message", "x"}, {"plateforme", nullptr}}),
              Resultat<Json>(echec("Chat non connecté")));
    // The bridge refuses what a command cannot take, before it runs.
    EXPECT_FALSE(banc.appeler("chat_envoyer_message", Json::object()));
    EXPECT_FALSE(banc.appeler("chat_envoyer_message", {{"message", 3}}));
    EXPECT_FALSE(banc.appeler("chat_est_connecte", {{"plateforme", 3}}));
}

TEST(CommandesChat, SansCoffreLeChatResteArrete) {
    BancCommandesChat banc;
    for (const auto* p : {"twitch", " twitch"}) {
        EXPECT_EQ(banc.appeler("chat_connecter", {{"plateforme", p}}),
                  Resultat<Json>(echec("Coffre Twitch introuvable — connectez-vous à Twitch d'abord")));
    }
    EXPECT_EQ(banc.appeler("chat_envoyer_message", {{"message", "x"}}), Resultat<Json>(echec("Chat non connecté")));
}

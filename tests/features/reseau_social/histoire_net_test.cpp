// CTest labels: tsan
// Two streamers meet through the community service and set up a co-stream room, every step through the
// page's commands; the log of the whole story holds neither password nor token.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/capture_journal.hpp"
#include "features/reseau_social/banc_reseau_social.hpp"

using aides::BancReseauSocial;
using aides::erreur;
using aides::valeur_ou_erreur;
using Salon = aides::CommunauteFactice::Salon;

TEST(HistoireCommunaute, DeuxStreameusesOuvrentUnSalon) {
    aides::CaptureJournal journal;
    BancReseauSocial banc;
    const std::string mdp_a = "Pa$$-ana-2026";
    const std::string mdp_b = "Pa$$-bea-2026";
    const auto a = banc.inscrire("ana", mdp_a);
    const auto b = banc.inscrire("bea", mdp_b);
    const auto b_session = banc.appeler("qiv_connecter", Json{{"username", "bea"}, {"password", mdp_b}});
    ASSERT_TRUE(b_session.has_value()) << b_session.error();
    const BancReseauSocial::Compte b2{b.id, (*b_session)["token"]};

    // B finds A and asks her as a friend; A sees the request and accepts it.
    const auto trouvees = banc.appeler("qiv_rechercher", BancReseauSocial::avec(b2, {{"q", "an"}}));
    ASSERT_TRUE(trouvees.has_value()) << trouvees.error();
    ASSERT_EQ(trouvees->size(), 1u);
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_envoyer_demande",
                                            BancReseauSocial::avec(b2, {{"toUserId", (*trouvees)[0]["id"]}}))),
              "null");
    const auto demandes = banc.appeler("qiv_lister_demandes", BancReseauSocial::avec(a));
    ASSERT_TRUE(demandes.has_value()) << demandes.error();
    ASSERT_EQ((*demandes)[0].size(), 1u);
    EXPECT_EQ((*demandes)[0][0]["fromUsername"], "bea");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_accepter_demande",
                                            BancReseauSocial::avec(a, {{"requestId", (*demandes)[0][0]["id"]}}))),
              "null");
    for (const auto& [compte, ami] : {std::pair{a, "bea"}, std::pair{b2, "ana"}}) {
        const auto amis = banc.appeler("qiv_lister_amis", BancReseauSocial::avec(compte));
        ASSERT_TRUE(amis.has_value()) << amis.error();
        ASSERT_EQ(amis->size(), 1u);
        EXPECT_EQ((*amis)[0]["username"], ami);
        EXPECT_TRUE((*amis)[0].contains("friendshipId"));
    }
    ASSERT_TRUE(banc.appeler("qiv_presence", BancReseauSocial::avec(a)));
    EXPECT_EQ((*banc.appeler("qiv_lister_en_ligne", BancReseauSocial::avec(b2)))[0]["username"], "ana");

    // A opens a room for B with her offer; B finds it waiting, offer unchanged, and joins with an answer.
    const Json offre = {{"type", "offer"}, {"sdp", "v=0\r\no=- 46117 2 IN IP4 127.0.0.1\r\n"}};
    const auto salon = banc.appeler("qiv_creer_salon", BancReseauSocial::avec(a, {{"peerId", b.id}, {"offer", offre}}));
    ASSERT_TRUE(salon.has_value()) << salon.error();
    const std::string salon_id = *salon;
    EXPECT_EQ(banc.derniere().corps, fmt::format(R"({{"offer":{},"peerId":"{}"}})", offre.dump(), b.id));
    const auto en_attente = banc.appeler("qiv_salons_en_attente", BancReseauSocial::avec(b2));
    ASSERT_TRUE(en_attente.has_value()) << en_attente.error();
    ASSERT_EQ(en_attente->size(), 1u);
    EXPECT_EQ((*en_attente)[0]["salonId"], salon_id);
    EXPECT_EQ((*en_attente)[0]["createurId"], a.id);
    EXPECT_EQ((*en_attente)[0]["createurUsername"], "ana");
    EXPECT_EQ((*en_attente)[0]["offer"], offre);
    const Json reponse = {{"type", "answer"}, {"sdp", "v=0\r\no=- 99 2 IN IP4 127.0.0.1\r\n"}};
    EXPECT_EQ(erreur(banc.appeler("qiv_rejoindre_salon", BancReseauSocial::avec(a, {{"salonId", salon_id}, {"answer", reponse}}))),
              "Seul l'invité peut rejoindre ce salon");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_rejoindre_salon",
                                            BancReseauSocial::avec(b2, {{"salonId", salon_id}, {"answer", reponse}}))),
              "null");
    EXPECT_EQ(banc.derniere().corps, fmt::format(R"({{"answer":{},"salonId":"{}"}})", reponse.dump(), salon_id));
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_salons_en_attente", BancReseauSocial::avec(b2))), "[]");
    ASSERT_TRUE(banc.service().salon(salon_id).has_value());
    EXPECT_EQ(banc.service().salon(salon_id)->answer, reponse);
    EXPECT_EQ(banc.service().salon(salon_id)->etat, Salon::Etat::rejoint);

    // Candidates both ways; each side fetches the other's, once.
    const Json ice_a1 = {{"candidate", "candidate:1 1 udp 2122260223 127.0.0.1 50000 typ host"}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}};
    const Json ice_a2 = {{"candidate", "candidate:2 1 tcp 1518280447 127.0.0.1 9 typ host"}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}};
    const Json ice_b = {{"candidate", "candidate:3 1 udp 2122260223 127.0.0.1 50001 typ host"}, {"sdpMid", "0"}, {"sdpMLineIndex", 0}};
    for (const auto& [compte, ice] : {std::pair{a, ice_a1}, std::pair{a, ice_a2}, std::pair{b2, ice_b}}) {
        EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_envoyer_ice",
                                                BancReseauSocial::avec(compte, {{"salonId", salon_id}, {"candidate", ice}}))),
                  "null");
    }
    EXPECT_EQ(banc.derniere().corps, fmt::format(R"({{"candidate":{},"salonId":"{}"}})", ice_b.dump(), salon_id));
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_recuperer_ice", BancReseauSocial::avec(b2, {{"salonId", salon_id}}))),
              Json::array({ice_a1, ice_a2}).dump());
    EXPECT_EQ(banc.derniere().cible, fmt::format("/qiv/api.php/signaling?salonId={}", salon_id));
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_recuperer_ice", BancReseauSocial::avec(a, {{"salonId", salon_id}}))),
              Json::array({ice_b}).dump());
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_recuperer_ice", BancReseauSocial::avec(b2, {{"salonId", salon_id}}))), "[]");

    // A closes the room: nothing more goes through it.
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_fermer_salon", BancReseauSocial::avec(a, {{"salonId", salon_id}}))), "null");
    EXPECT_EQ(banc.service().salon(salon_id)->etat, Salon::Etat::ferme);
    EXPECT_EQ(erreur(banc.appeler("qiv_envoyer_ice", BancReseauSocial::avec(b2, {{"salonId", salon_id}, {"candidate", ice_b}}))),
              "Salon fermé");
    EXPECT_EQ(erreur(banc.appeler("qiv_recuperer_ice", BancReseauSocial::avec(b2, {{"salonId", salon_id}}))), "Salon fermé");
    ASSERT_TRUE(banc.appeler("qiv_deconnecter", BancReseauSocial::avec(a)));
    ASSERT_TRUE(banc.appeler("qiv_deconnecter", BancReseauSocial::avec(b2)));

    // Nothing secret reached the log, whatever the commands wrote there.
    const std::string texte = journal.texte();
    for (const auto& secret : banc.service().jetons_emis()) EXPECT_THAT(texte, Not(testing::HasSubstr(secret)));
    EXPECT_EQ(banc.service().jetons_emis().size(), 3u);
    EXPECT_THAT(texte, Not(testing::HasSubstr(mdp_a)));
    EXPECT_THAT(texte, Not(testing::HasSubstr(mdp_b)));
}

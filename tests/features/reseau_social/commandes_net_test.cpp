// CTest labels: tsan
// Each command of the community service client on its main path against the loopback fake, with the
// request it sends as the service receives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "features/reseau_social/banc_reseau_social.hpp"
#include "lib/base64.hpp"

using aides::BancReseauSocial;
using aides::erreur;
using aides::valeur_ou_erreur;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

std::string en_base64(std::string_view octets) {
    return encoder_base64(std::span(reinterpret_cast<const unsigned char*>(octets.data()), octets.size()));
}

}  // namespace

TEST(CompteCommunaute, InscriptionConnexionVerificationDeconnexion) {
    BancReseauSocial banc;
    const auto inscription = banc.appeler("qiv_inscrire", Json{{"username", "ana"}, {"password", "Sésame 1 !"}});
    ASSERT_TRUE(inscription.has_value()) << inscription.error();
    const std::string token = (*inscription)["token"];
    EXPECT_EQ(inscription->dump(), fmt::format(R"({{"ok":true,"token":"{}","userId":"u1","username":"ana"}})", token));
    auto requete = banc.derniere();
    EXPECT_EQ(requete.methode + " " + requete.cible, "POST /qiv/api.php/register");
    EXPECT_EQ(requete.corps, R"({"password":"Sésame 1 !","username":"ana"})");  // unchanged, password first
    EXPECT_EQ(requete.entete("content-type"), "application/json");
    EXPECT_EQ(requete.entete("authorization"), "");

    // The service's refusal comes back as its own words; "ok" false on 2xx is a result, not an error.
    EXPECT_EQ(erreur(banc.appeler("qiv_inscrire", Json{{"username", "ana"}, {"password", "autre-123"}})),
              "Nom d'utilisateur déjà pris");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_inscrire", Json{{"username", "bo"}, {"password", "court"}})),
              R"j({"ok":false,"error":"Mot de passe trop court (6 caractères minimum)"})j");
    EXPECT_EQ(erreur(banc.appeler("qiv_inscrire", Json{{"username", ""}, {"password", ""}})), "username et password requis");
    EXPECT_EQ(banc.derniere().corps, R"({"password":"","username":""})");

    const auto connexion = banc.appeler("qiv_connecter", Json{{"username", "ana"}, {"password", "Sésame 1 !"}});
    ASSERT_TRUE(connexion.has_value()) << connexion.error();
    const std::string token2 = (*connexion)["token"];
    EXPECT_EQ(connexion->dump(),
              fmt::format(R"({{"ok":true,"token":"{}","user_id":"u1","userId":"u1","username":"ana"}})", token2));
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/login");
    EXPECT_EQ(erreur(banc.appeler("qiv_connecter", Json{{"username", "ana"}, {"password", "sésame 1 !"}})),
              "Identifiants incorrects");

    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_verifier_token", Json{{"token", token}})),
              R"({"ok":true,"userId":"u1","username":"ana"})");
    requete = banc.derniere();
    EXPECT_EQ(requete.methode + " " + requete.cible, "GET /qiv/api.php/me");
    EXPECT_EQ(requete.entete("authorization"), "Bearer " + token);

    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_deconnecter", Json{{"token", token}})), "null");
    requete = banc.derniere();
    EXPECT_EQ(requete.methode + " " + requete.cible, "POST /qiv/api.php/logout");
    EXPECT_EQ(requete.corps, "");
    EXPECT_EQ(requete.entete("content-type"), "");
    EXPECT_EQ(requete.entete("authorization"), "Bearer " + token);
    // The service no longer knows the session: the check says so, and signing out again is refused.
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_verifier_token", Json{{"token", token}})),
              R"({"ok":false,"error":"Session expirée"})");
    EXPECT_EQ(erreur(banc.appeler("qiv_deconnecter", Json{{"token", token}})), "Non authentifié");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_verifier_token", Json{{"token", token2}})),
              R"({"ok":true,"userId":"u1","username":"ana"})");
}

TEST(ProfilCommunaute, LireEtModifierSonProfilEtCeluiDesAutres) {
    BancReseauSocial banc;
    const auto ana = banc.inscrire("ana");
    const auto bo = banc.inscrire("bo");

    // Members the service sends as null never reach the page.
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(ana))),
              R"({"id":"u1","username":"ana","bio":"","visible":true,"statut":"offline","createdAt":"2026-03-01 20:00:01"})");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/profile");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(ana, {{"userId", nullptr}}))),
              valeur_ou_erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(ana))));
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/profile");

    const auto maj = banc.appeler("qiv_maj_profil", BancReseauSocial::avec(bo, {{"bio", "Speedrun & café"},
                                                                               {"couleurAccent", "#8b5cf6"},
                                                                               {"visible", false}}));
    EXPECT_EQ(valeur_ou_erreur(maj),
              R"({"id":"u2","username":"bo","bio":"Speedrun & café","couleurAccent":"#8b5cf6","visible":false,)"
              R"("statut":"offline","createdAt":"2026-03-01 20:00:02"})");
    auto requete = banc.derniere();
    EXPECT_EQ(requete.methode + " " + requete.cible, "PUT /qiv/api.php/profile");
    EXPECT_EQ(requete.corps, R"({"bio":"Speedrun & café","couleurAccent":"#8b5cf6","visible":false})");
    EXPECT_EQ(requete.entete("content-type"), "application/json");

    // Only the members given go out; none at all still sends the empty object.
    ASSERT_TRUE(banc.appeler("qiv_maj_profil", BancReseauSocial::avec(bo, {{"bio", ""}, {"couleurAccent", nullptr},
                                                                           {"visible", true}})));
    EXPECT_EQ(banc.derniere().corps, R"({"bio":"","visible":true})");
    ASSERT_TRUE(banc.appeler("qiv_maj_profil", BancReseauSocial::avec(bo)));
    EXPECT_EQ(banc.derniere().corps, "{}");
    EXPECT_EQ(erreur(banc.appeler("qiv_maj_profil", BancReseauSocial::avec(bo, {{"couleurAccent", "rouge"}}))),
              "Couleur invalide (#rrggbb attendu)");
    ASSERT_TRUE(banc.appeler("qiv_maj_profil", BancReseauSocial::avec(bo, {{"visible", false}})));

    // Another user's profile: the id is encoded into the query, so that it cannot add parameters.
    EXPECT_EQ(erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(ana, {{"userId", bo.id}}))), "Profil privé");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/profile?u=u2");
    EXPECT_EQ(erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(ana, {{"userId", "u2&u=u1#x"}}))),
              "Utilisateur introuvable");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/profile?u=u2%26u%3Du1%23x");
    EXPECT_EQ(erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(ana, {{"userId", ""}}))), "Utilisateur introuvable");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/profile?u=");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_profil", BancReseauSocial::avec(bo, {{"userId", ana.id}}))),
              R"({"id":"u1","username":"ana","bio":"","visible":true,"statut":"offline","createdAt":"2026-03-01 20:00:01"})");
}

TEST(AvatarCommunaute, EnvoiDUnePhotoEtControlesDuService) {
    BancReseauSocial banc;
    const auto ana = banc.inscrire("ana");
    const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + std::string(300, '\x7F') + "\xFF\xD9";
    const auto adresse = banc.appeler("qiv_upload_avatar", BancReseauSocial::avec(ana, {{"base64Data", en_base64(jpeg)}}));
    ASSERT_TRUE(adresse.has_value()) << adresse.error();
    ASSERT_TRUE(adresse->is_string());
    EXPECT_THAT(adresse->get<std::string>(), StartsWith("/avatars/u1.jpg?v="));
    const auto requete = banc.derniere();
    EXPECT_EQ(requete.methode + " " + requete.cible, "POST /qiv/api.php/avatar");
    EXPECT_THAT(requete.entete("content-type"), StartsWith("multipart/form-data; boundary="));
    EXPECT_EQ(requete.entete("authorization"), "Bearer " + ana.token);
    const auto recu = banc.service().avatar(ana.id);
    ASSERT_TRUE(recu.has_value());
    EXPECT_EQ(recu->octets, jpeg);
    EXPECT_EQ(recu->nom_fichier, "avatar.jpg");
    EXPECT_EQ(recu->type_contenu, "image/jpeg");
    EXPECT_EQ((*banc.appeler("qiv_profil", BancReseauSocial::avec(ana)))["avatarUrl"], *adresse);

    // Text that is not strict standard Base64 is refused before anything is sent.
    const std::size_t avant = banc.nombre_requetes();
    const std::string b64 = en_base64(jpeg);
    struct Cas { std::string entree, attendu; };
    const Cas refus[] = {
        {"/9j/4A", "Base64 invalide : invalid input length"},
        {b64.substr(0, 76) + "\n" + b64.substr(76), "Base64 invalide : invalid symbol 0x0A at offset 76"},
        {"/9j-4A==", "Base64 invalide : invalid symbol '-' at offset 3"},
        {"data:image/jpeg;base64," + b64, "Base64 invalide : invalid symbol ':' at offset 4"},
    };
    for (const auto& c : refus) {
        EXPECT_EQ(erreur(banc.appeler("qiv_upload_avatar", BancReseauSocial::avec(ana, {{"base64Data", c.entree}}))),
                  c.attendu);
    }
    EXPECT_EQ(banc.nombre_requetes(), avant);

    // The service's own limits on size and kind come back as its words; an empty text is an empty file.
    const std::string trop_lourd = jpeg + std::string(aides::CommunauteFactice::taille_max_avatar, '\0');
    EXPECT_EQ(erreur(banc.appeler("qiv_upload_avatar", BancReseauSocial::avec(ana, {{"base64Data", en_base64(trop_lourd)}}))),
              "Image trop lourde (512 Kio au plus)");
    EXPECT_EQ(erreur(banc.appeler("qiv_upload_avatar",
                                  BancReseauSocial::avec(ana, {{"base64Data", en_base64("\x89PNG\r\n\x1a\n")}}))),
              "Format d'image non pris en charge (JPEG attendu)");
    EXPECT_EQ(erreur(banc.appeler("qiv_upload_avatar", BancReseauSocial::avec(ana, {{"base64Data", ""}}))),
              "Format d'image non pris en charge (JPEG attendu)");
    EXPECT_THAT(banc.derniere().corps, HasSubstr("filename=\"avatar.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n\r\n--"));
    EXPECT_EQ(banc.service().avatar(ana.id)->octets, jpeg);
}

TEST(AmisCommunaute, RechercheDemandesEtAmities) {
    BancReseauSocial banc;
    const auto ana = banc.inscrire("ana");
    const auto anabelle = banc.inscrire("Anabelle");
    const auto bo = banc.inscrire("bo");

    const auto trouves = banc.appeler("qiv_rechercher", BancReseauSocial::avec(bo, {{"q", "ANA"}}));
    ASSERT_TRUE(trouves.has_value()) << trouves.error();
    ASSERT_EQ(trouves->size(), 2u);
    EXPECT_EQ((*trouves)[0]["username"], "ana");
    EXPECT_EQ((*trouves)[1]["username"], "Anabelle");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/search?q=ANA");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_rechercher", BancReseauSocial::avec(bo, {{"q", "a&q=b #é"}}))), "[]");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/search?q=a%26q%3Db%20%23%C3%A9");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_rechercher", BancReseauSocial::avec(bo, {{"q", ""}}))), "[]");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/search?q=");

    // Bo asks both; Anabelle refuses, Bo takes back the other one, then asks again and Ana accepts.
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(bo, {{"toUserId", ana.id}}))),
              "null");
    EXPECT_EQ(banc.derniere().corps, R"({"toUserId":"u1"})");
    ASSERT_TRUE(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(bo, {{"toUserId", anabelle.id}})));
    EXPECT_EQ(erreur(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(bo, {{"toUserId", ana.id}}))),
              "Demande déjà en cours");
    EXPECT_EQ(erreur(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(bo, {{"toUserId", "u99"}}))),
              "Utilisateur introuvable");

    const auto demandes_bo = banc.appeler("qiv_lister_demandes", BancReseauSocial::avec(bo));
    ASSERT_TRUE(demandes_bo.has_value()) << demandes_bo.error();
    EXPECT_EQ((*demandes_bo)[0], Json::array());
    ASSERT_EQ((*demandes_bo)[1].size(), 2u);
    const auto id_ana = (*demandes_bo)[1][0]["id"].get<std::int64_t>();
    const auto id_anabelle = (*demandes_bo)[1][1]["id"].get<std::int64_t>();
    EXPECT_EQ((*demandes_bo)[1][0].dump(),
              fmt::format(R"({{"id":{},"fromUserId":"u3","fromUsername":"bo","toUserId":"u1","toUsername":"ana",)"
                          R"("createdAt":"2026-03-01 20:00:04"}})", id_ana));
    const auto demandes_anabelle = banc.appeler("qiv_lister_demandes", BancReseauSocial::avec(anabelle));
    EXPECT_EQ((*demandes_anabelle)[0][0]["fromUsername"], "bo");
    EXPECT_EQ((*demandes_anabelle)[1], Json::array());

    EXPECT_EQ(erreur(banc.appeler("qiv_accepter_demande", BancReseauSocial::avec(bo, {{"requestId", id_ana}}))),
              "Cette demande ne vous est pas adressée");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_refuser_demande", BancReseauSocial::avec(anabelle, {{"requestId", id_anabelle}}))),
              "null");
    EXPECT_EQ(banc.derniere().methode + " " + banc.derniere().cible + " " + banc.derniere().corps,
              fmt::format(R"(POST /qiv/api.php/friends/reject {{"requestId":{}}})", id_anabelle));
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_annuler_demande", BancReseauSocial::avec(bo, {{"requestId", id_ana}}))),
              "null");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/friends/cancel");
    EXPECT_EQ(erreur(banc.appeler("qiv_accepter_demande", BancReseauSocial::avec(ana, {{"requestId", id_ana}}))),
              "Demande introuvable");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_lister_demandes", BancReseauSocial::avec(bo))), "[[],[]]");

    ASSERT_TRUE(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(bo, {{"toUserId", ana.id}})));
    const auto nouvelle = (*banc.appeler("qiv_lister_demandes", BancReseauSocial::avec(ana)))[0][0]["id"].get<std::int64_t>();
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_accepter_demande", BancReseauSocial::avec(ana, {{"requestId", nouvelle}}))),
              "null");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/friends/accept");

    const auto amis_bo = banc.appeler("qiv_lister_amis", BancReseauSocial::avec(bo));
    ASSERT_TRUE(amis_bo.has_value()) << amis_bo.error();
    ASSERT_EQ(amis_bo->size(), 1u);
    const auto amitie = (*amis_bo)[0]["friendshipId"].get<std::int64_t>();
    EXPECT_EQ((*amis_bo)[0].dump(),
              fmt::format(R"({{"id":"u1","username":"ana","bio":"","visible":true,"statut":"offline",)"
                          R"("createdAt":"2026-03-01 20:00:01","friendshipId":{}}})", amitie));
    EXPECT_EQ(erreur(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(ana, {{"toUserId", bo.id}}))), "Déjà amis");

    EXPECT_EQ(erreur(banc.appeler("qiv_supprimer_ami", BancReseauSocial::avec(anabelle, {{"friendshipId", amitie}}))),
              "Amitié introuvable");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_supprimer_ami", BancReseauSocial::avec(ana, {{"friendshipId", amitie}}))),
              "null");
    EXPECT_EQ(banc.derniere().methode + " " + banc.derniere().cible, fmt::format("DELETE /qiv/api.php/friends?id={}", amitie));
    EXPECT_EQ(banc.derniere().corps, "");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_lister_amis", BancReseauSocial::avec(bo))), "[]");
    EXPECT_EQ(erreur(banc.appeler("qiv_supprimer_ami", BancReseauSocial::avec(ana, {{"friendshipId", -5}}))),
              "Amitié introuvable");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/friends?id=-5");
}

TEST(PresenceCommunaute, PresenceEtAmisEnLigne) {
    BancReseauSocial banc;
    const auto ana = banc.inscrire("ana");
    const auto bo = banc.inscrire("bo");
    ASSERT_TRUE(banc.appeler("qiv_envoyer_demande", BancReseauSocial::avec(bo, {{"toUserId", ana.id}})));
    const auto id = (*banc.appeler("qiv_lister_demandes", BancReseauSocial::avec(ana)))[0][0]["id"];
    ASSERT_TRUE(banc.appeler("qiv_accepter_demande", BancReseauSocial::avec(ana, {{"requestId", id}})));

    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_lister_en_ligne", BancReseauSocial::avec(bo))), "[]");
    EXPECT_EQ(banc.derniere().cible, "/qiv/api.php/online");
    EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_presence", BancReseauSocial::avec(ana))), "null");
    EXPECT_EQ(banc.derniere().methode + " " + banc.derniere().cible + " " + banc.derniere().corps,
              R"(POST /qiv/api.php/presence {"type":"desktop"})");
    ASSERT_TRUE(banc.appeler("qiv_presence", BancReseauSocial::avec(ana, {{"connectionType", nullptr}})));
    EXPECT_EQ(banc.derniere().corps, R"({"type":"desktop"})");
    ASSERT_TRUE(banc.appeler("qiv_presence", BancReseauSocial::avec(ana, {{"connectionType", "mobile"}})));
    EXPECT_EQ(banc.derniere().corps, R"({"type":"mobile"})");

    const auto en_ligne = banc.appeler("qiv_lister_en_ligne", BancReseauSocial::avec(bo));
    ASSERT_TRUE(en_ligne.has_value()) << en_ligne.error();
    ASSERT_EQ(en_ligne->size(), 1u);
    EXPECT_EQ((*en_ligne)[0]["id"], "u1");
    EXPECT_EQ((*en_ligne)[0]["statut"], "online");
    EXPECT_TRUE((*en_ligne)[0].contains("lastSeen"));
}

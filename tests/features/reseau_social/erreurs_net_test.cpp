// Every command of the community service client through every family of failure: the service out of
// reach or cutting the connection, each kind of refusal, a 2xx answer that is not JSON or empty, an answer
// of the wrong shape, and arguments or addresses refused before anything is sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "aides/capture_journal.hpp"
#include "app/contrat.hpp"
#include "features/reseau_social/banc_reseau_social.hpp"
#include "lib/journal_echecs.hpp"

using aides::BancReseauSocial;
using aides::erreur;
using aides::ReponseFactice;
using aides::RequeteFactice;
using aides::valeur_ou_erreur;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

constexpr std::string_view jeton = "jeton-secret-0123456789";
constexpr std::string_view mot_de_passe = "mot-de-passe-secret";

struct Commande {
    std::string nom;
    Json arguments;            // the command's own, besides apiBase and token
    std::string_view envoi;    // the text of a request not sent or not answered
    std::string_view json;     // of a 2xx body that is not JSON; empty: the body is not read, null is the result
};

const std::vector<Commande>& commandes() {
    static const std::vector<Commande> toutes = {
        {"qiv_inscrire", {{"username", "ana"}, {"password", mot_de_passe}}, "Erreur inscription : ",
         "Réponse inscription invalide : "},
        {"qiv_connecter", {{"username", "ana"}, {"password", mot_de_passe}}, "Erreur connexion : ",
         "Réponse connexion invalide : "},
        {"qiv_deconnecter", Json::object(), "Erreur déconnexion : ", ""},
        {"qiv_verifier_token", Json::object(), "Erreur vérification token : ", "Réponse me invalide : "},
        {"qiv_profil", {{"userId", "u2"}}, "Erreur profil : ", "Réponse profil invalide : "},
        {"qiv_maj_profil", {{"bio", "x"}}, "Erreur maj profil : ", "Réponse maj profil invalide : "},
        {"qiv_upload_avatar", {{"base64Data", "/9j/4A=="}}, "Erreur upload avatar : ", "Réponse avatar invalide : "},
        {"qiv_rechercher", {{"q", "an"}}, "Erreur recherche : ", "Réponse recherche invalide : "},
        {"qiv_lister_amis", Json::object(), "Erreur liste amis : ", "Réponse amis invalide : "},
        {"qiv_supprimer_ami", {{"friendshipId", 3}}, "Erreur suppression ami : ", ""},
        {"qiv_lister_demandes", Json::object(), "Erreur liste demandes : ", "Réponse demandes invalide : "},
        {"qiv_envoyer_demande", {{"toUserId", "u2"}}, "Erreur envoi demande : ", ""},
        {"qiv_accepter_demande", {{"requestId", 4}}, "Erreur acceptation demande : ", ""},
        {"qiv_refuser_demande", {{"requestId", 4}}, "Erreur refus demande : ", ""},
        {"qiv_annuler_demande", {{"requestId", 4}}, "Erreur annulation demande : ", ""},
        {"qiv_lister_en_ligne", Json::object(), "Erreur liste en ligne : ", "Réponse online invalide : "},
        {"qiv_presence", Json::object(), "Erreur présence : ", ""},
        {"qiv_creer_salon", {{"peerId", "u2"}, {"offer", {{"type", "offer"}, {"sdp", "v=0"}}}}, "Erreur création salon : ",
         "Réponse salon invalide : "},
        {"qiv_salons_en_attente", Json::object(), "Erreur salons en attente : ", "Réponse salons invalide : "},
        {"qiv_rejoindre_salon", {{"salonId", "s-1"}, {"answer", "v=0"}}, "Erreur rejoindre salon : ", ""},
        {"qiv_fermer_salon", {{"salonId", "s-1"}}, "Erreur fermeture salon : ", ""},
        {"qiv_envoyer_ice", {{"salonId", "s-1"}, {"candidate", {{"candidate", "c"}}}}, "Erreur envoi ICE : ", ""},
        {"qiv_recuperer_ice", {{"salonId", "s-1"}}, "Erreur récupération ICE : ", "Réponse ICE invalide : "},
    };
    return toutes;
}

Json arguments_de(const Commande& c, std::string_view api_base) {
    Json arguments = c.arguments;
    arguments["apiBase"] = api_base;
    arguments["token"] = jeton;
    return arguments;
}

void sans_secret(std::string_view texte) {
    EXPECT_THAT(std::string(texte), Not(HasSubstr(std::string(jeton))));
    EXPECT_THAT(std::string(texte), Not(HasSubstr(std::string(mot_de_passe))));
}

}  // namespace

TEST(ErreursCommunaute, LeCatalogueEntierEstCouvert) {
    std::size_t qiv = 0;
    for (const auto& commande : contrat_page().commandes) {
        if (!commande.nom.starts_with("qiv_")) continue;
        ++qiv;
        const bool couverte = std::ranges::any_of(commandes(), [&](const Commande& c) { return c.nom == commande.nom; });
        EXPECT_TRUE(couverte) << commande.nom;
    }
    EXPECT_EQ(qiv, commandes().size());
}

TEST(ErreursCommunaute, ServiceInjoignableOuConnexionCoupee) {
    BancReseauSocial banc;
    aides::CaptureJournal journal;
    journal::service_joint("ReseauSocial");  // what earlier tests of this process left out of the log is forgotten
    const std::string base = banc.service().base();
    banc.service().interrompre();
    // The reason in one sentence, naming the host and port, instead of the HTTP client's words; each
    // failure written to the log once however many times it is met.
    const std::string raison =
        fmt::format("connexion refusée par 127.0.0.1:{} : aucun service n'écoute à cette adresse", banc.service().port());
    for (int tour = 0; tour < 2; ++tour) {
        for (const auto& c : commandes()) {
            const auto texte = erreur(banc.appeler(c.nom, arguments_de(c, base)));
            EXPECT_EQ(texte, std::string(c.envoi) + raison) << c.nom;
            sans_secret(texte);
        }
    }
    const std::string lignes = journal.texte();
    for (const auto& c : commandes()) {
        const std::string ligne = "[ReseauSocial] " + std::string(c.envoi) + raison;
        EXPECT_NE(lignes.find(ligne), std::string::npos) << c.nom;
        EXPECT_EQ(lignes.find(ligne), lignes.rfind(ligne)) << c.nom;
    }
    sans_secret(lignes);
    banc.service().reprendre();
    banc.service().intercepter([](const RequeteFactice&) { return ReponseFactice{.couper = true}; });
    for (const auto& c : commandes()) {
        const auto texte = erreur(banc.appeler(c.nom, arguments_de(c, base)));
        EXPECT_THAT(texte, StartsWith(std::string(c.envoi))) << c.nom;
        sans_secret(texte);
    }
}

TEST(ErreursCommunaute, RefusDuServiceParStatut) {
    BancReseauSocial banc;
    aides::CaptureJournal journal;
    journal::service_joint("ReseauSocial");
    struct Cas { ReponseFactice reponse; std::string attendu; };
    const std::vector<Cas> cas = {
        {{401, R"({"error":"Jeton expiré"})"}, "Jeton expiré"},
        {{403, R"({"error":null})"}, R"(HTTP 403 Forbidden : {"error":null})"},
        {{404, ""}, "HTTP 404 Not Found : "},
        {{409, R"({"ok":false,"error":"Conflit"})"}, "Conflit"},
        {{413, "<html>trop gros</html>", {{"Content-Type", "text/html"}}}, "HTTP 413 Payload Too Large : <html>trop gros</html>"},
        {{500, "<html>panne</html>", {{"Content-Type", "text/html"}}}, "HTTP 500 Internal Server Error : <html>panne</html>"},
        {{503, R"({"error":"Maintenance"})"}, "Maintenance"},
        {{599, "x"}, "HTTP 599 <unknown status code> : x"},
        // A body in another charset is read by it.
        {{400, "caf\xE9", {{"Content-Type", "text/plain; charset=ISO-8859-1"}}}, "HTTP 400 Bad Request : café"},
        // A redirect is answered, never followed: the password or token stays with the first origin.
        {{307, "", {{"Location", "http://127.0.0.1:9/ailleurs"}}}, "HTTP 307 Temporary Redirect : "},
    };
    for (const auto& k : cas) {
        banc.service().intercepter([&](const RequeteFactice&) { return k.reponse; });
        for (const auto& c : commandes()) {
            const std::size_t avant = banc.nombre_requetes();
            EXPECT_EQ(erreur(banc.appeler(c.nom, arguments_de(c, banc.service().base()))), k.attendu)
                << c.nom << " " << k.reponse.statut;
            EXPECT_EQ(banc.nombre_requetes(), avant + 1) << c.nom;
        }
    }
    // In the log, a refusal by its status: the body may quote what was sent.
    EXPECT_TRUE(journal.contient("[ReseauSocial] Erreur connexion : 500 Internal Server Error")) << journal.texte();
    EXPECT_FALSE(journal.contient("panne"));
    EXPECT_FALSE(journal.contient("Jeton expiré"));
}

TEST(ErreursCommunaute, ReponsesReussiesIllisibles) {
    BancReseauSocial banc;
    struct Cas { int statut; std::string corps, detail; };
    const Cas cas[] = {
        {200, "pas du json", "expected value at line 1 column 1"},
        {200, "", "EOF while parsing a value at line 1 column 0"},
        {201, R"({"ok":true} {})", "trailing characters at line 1 column 13"},
        {204, "", "EOF while parsing a value at line 1 column 0"},
    };
    for (const auto& k : cas) {
        banc.service().intercepter([&](const RequeteFactice&) { return ReponseFactice{k.statut, k.corps}; });
        for (const auto& c : commandes()) {
            const auto resultat = banc.appeler(c.nom, arguments_de(c, banc.service().base()));
            // A command that returns null never looks at the body.
            if (c.json.empty()) EXPECT_EQ(valeur_ou_erreur(resultat), "null") << c.nom;
            else EXPECT_EQ(erreur(resultat), fmt::format("{}{}", c.json, k.detail)) << c.nom << " " << k.corps;
        }
    }
}

TEST(ErreursCommunaute, ReponsesDeFormeInattendue) {
    BancReseauSocial banc;
    struct Cas { std::string commande, corps, attendu; };
    const Cas cas[] = {
        {"qiv_inscrire", R"({"ok":"true"})",
         R"(Réponse inscription invalide : invalid type: string "true", expected a boolean at line 1 column 12)"},
        {"qiv_connecter", R"({"ok":true,"user_id":5})",
         "Réponse connexion invalide : invalid type: integer `5`, expected a string at line 1 column 22"},
        {"qiv_connecter", R"({"ok":true,"token":"a","token":"b"})",
         "Réponse connexion invalide : duplicate field `token` at line 1 column 30"},
        {"qiv_verifier_token", "{}", "Réponse me invalide : missing field `ok` at line 1 column 2"},
        {"qiv_verifier_token", R"({"ok":true,"userId":"7"})", R"({"ok":true,"userId":"7"})"},
        {"qiv_profil", R"({"profile":null})", "Profil invalide : invalid type: null, expected struct ProfilUser"},
        {"qiv_profil", "[]", "Réponse profil manquante"},
        {"qiv_profil", R"({"profil":{}})", "Réponse profil manquante"},
        {"qiv_profil", R"({"profile":{"id":"1"}})", "Profil invalide : missing field `username`"},
        {"qiv_profil", R"({"ok":true,"profile":{"id":"1","username":"a","role":"admin"}})", R"({"id":"1","username":"a"})"},
        {"qiv_maj_profil", R"({"ok":true})", "Réponse maj profil manquante"},
        {"qiv_maj_profil", R"({"profile":{"id":1,"username":"a"}})",
         "Profil invalide : invalid type: integer `1`, expected a string"},
        {"qiv_upload_avatar", R"({"ok":true})", "avatarUrl manquant dans la réponse"},
        {"qiv_upload_avatar", R"({"avatarUrl":null})", "avatarUrl manquant dans la réponse"},
        {"qiv_upload_avatar", R"({"avatarUrl":{"url":"a"}})", "avatarUrl manquant dans la réponse"},
        {"qiv_upload_avatar", R"({"avatarUrl":"relatif/a.jpg","taille":3})", R"("relatif/a.jpg")"},
        {"qiv_rechercher", R"({"results":null})", "results manquant"},
        {"qiv_rechercher", "[]", "results manquant"},
        {"qiv_rechercher", R"({"results":[{"id":"1","username":"a"},7]})",
         "Résultats invalides : invalid type: integer `7`, expected struct ProfilUser"},
        {"qiv_rechercher", R"({"results":[]})", "[]"},
        {"qiv_lister_amis", R"({"friends":{}})", "friends manquant"},
        {"qiv_lister_amis", R"({"friends":[{"id":"1"}]})", "Amis invalides : missing field `username`"},
        {"qiv_lister_demandes", "{}", "[[],[]]"},
        {"qiv_lister_demandes", "[]", "[[],[]]"},
        {"qiv_lister_demandes", R"({"recues":[{"id":1}]})", R"([[{"id":1}],[]])"},
        {"qiv_lister_demandes", R"({"recues":[{"id":"1"}],"envoyees":[7]})",
         R"(Demandes reçues invalides : invalid type: string "1", expected i64)"},
        {"qiv_lister_demandes", R"({"recues":null,"envoyees":[{"id":1.5}]})",
         "Demandes envoyées invalides : invalid type: floating point `1.5`, expected i64"},
        {"qiv_lister_en_ligne", R"({"online":{}})", "online manquant"},
        {"qiv_lister_en_ligne", R"({"online":[1,2]})",
         "Users en ligne invalides : invalid type: integer `1`, expected struct ProfilUser"},
        {"qiv_lister_en_ligne", R"({"online":[]})", "[]"},
        {"qiv_creer_salon", R"({"salonId":42})", "salonId manquant"},
        {"qiv_creer_salon", R"({"salonId":null})", "salonId manquant"},
        {"qiv_creer_salon", "[]", "salonId manquant"},
        {"qiv_creer_salon", R"({"salonId":"s-9","autre":1})", R"("s-9")"},
        {"qiv_salons_en_attente", R"({"salons":null})", "[]"},
        {"qiv_salons_en_attente", R"({"salons":{}})", "[]"},
        {"qiv_salons_en_attente", R"({"salons":[1,"a",{"k":null}]})", R"([1,"a",{"k":null}])"},
        {"qiv_recuperer_ice", R"({"candidates":"x"})", "[]"},
        {"qiv_recuperer_ice", R"({"candidates":[{"candidate":"c","sdpMid":"0"},2]})", R"([{"candidate":"c","sdpMid":"0"},2])"},
    };
    for (const auto& k : cas) {
        banc.service().intercepter([&](const RequeteFactice&) { return ReponseFactice{200, k.corps}; });
        const auto c = std::ranges::find_if(commandes(), [&](const Commande& x) { return x.nom == k.commande; });
        EXPECT_EQ(valeur_ou_erreur(banc.appeler(c->nom, arguments_de(*c, banc.service().base()))), k.attendu)
            << k.commande << " " << k.corps;
    }
}

TEST(ErreursCommunaute, ArgumentsEtAdressesRefusesAvantTouteRequete) {
    BancReseauSocial banc;
    const std::string base = banc.service().base();
    struct Cas { std::string commande; Json arguments; std::string attendu; };
    const std::vector<Cas> arguments = {
        {"qiv_supprimer_ami", {{"friendshipId", "12"}}, "commande `qiv_supprimer_ami` : argument `friendshipId` invalide : "},
        {"qiv_supprimer_ami", {{"friendshipId", 1.5}}, "commande `qiv_supprimer_ami` : argument `friendshipId` invalide : "},
        {"qiv_supprimer_ami", {{"friendshipId", 9223372036854775808u}},
         "commande `qiv_supprimer_ami` : argument `friendshipId` invalide : "},
        {"qiv_accepter_demande", {{"requestId", "4"}}, "commande `qiv_accepter_demande` : argument `requestId` invalide : "},
        {"qiv_envoyer_demande", {{"toUserId", 5}}, "commande `qiv_envoyer_demande` : argument `toUserId` invalide : "},
        {"qiv_maj_profil", {{"visible", "oui"}}, "commande `qiv_maj_profil` : argument `visible` invalide : "},
        {"qiv_creer_salon", {{"peerId", "u2"}}, "commande `qiv_creer_salon` : argument `offer` manquant"},
        {"qiv_fermer_salon", Json::object(), "commande `qiv_fermer_salon` : argument `salonId` manquant"},
    };
    for (const auto& c : arguments) {
        Json complets = c.arguments;
        complets["apiBase"] = base;
        complets["token"] = jeton;
        EXPECT_THAT(erreur(banc.appeler(c.commande, complets)), StartsWith(c.attendu)) << c.commande;
    }
    EXPECT_EQ(erreur(banc.appeler("qiv_lister_amis", Json{{"apiBase", base}})),
              "commande `qiv_lister_amis` : argument `token` manquant");
    EXPECT_EQ(erreur(banc.appeler("qiv_lister_amis", Json{{"apiBase", nullptr}, {"token", jeton}})),
              "commande `qiv_lister_amis` : argument `apiBase` invalide : texte attendu, reçu null");

    // Addresses that are no URL, another scheme, or clear http to another machine.
    struct Adresse { std::string base, raison; };
    const Adresse adresses[] = {
        {"", "relative URL without a base"},
        {"qiv/api.php", "relative URL without a base"},
        {"ftp://127.0.0.1/qiv", "schéma « ftp » non pris en charge (http ou https)"},
        {"http://communaute.example/qiv/api.php",
         "http:// refusé hors de cette machine : mots de passe et jetons ne voyagent qu'en https://"},
    };
    for (const auto& a : adresses) {
        for (const auto& c : commandes()) {
            EXPECT_EQ(erreur(banc.appeler(c.nom, arguments_de(c, a.base))), fmt::format("{}{}", c.envoi, a.raison))
                << c.nom << " " << a.base;
        }
    }
    EXPECT_EQ(banc.nombre_requetes(), 0u);
}

TEST(ErreursCommunaute, JetonQuiNePeutPasVoyagerDansUnEnTete) {
    BancReseauSocial banc;
    banc.service().intercepter([](const RequeteFactice&) { return ReponseFactice{200, R"({"friends":[]})"}; });
    struct Cas { std::string token, entete; };
    const Cas cas[] = {
        {"", ""},
        {"abc\ndef", ""},
        {std::string("abc\0def", 7), ""},
        {"abc\tdéf", "Bearer abc\tdéf"},
        {"abc", "Bearer abc"},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(valeur_ou_erreur(banc.appeler("qiv_lister_amis", Json{{"token", c.token}})), "[]");
        EXPECT_EQ(banc.derniere().entete("authorization"), c.entete);
    }
}

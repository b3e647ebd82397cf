#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "aides/banc_commandes.hpp"
#include "features/chat/manager/chat_manager.hpp"
#include "hote/app_handle.hpp"
#include "obs/client/obs_client.hpp"
#include "reseau/http_client_partage.hpp"

using aides::BancCommandes;
using ::testing::HasSubstr;

namespace {

// Stand-ins for the bodies of the features: each answers what it received.
asio::awaitable<Resultat<Json>> echo_port(std::uint16_t port) { co_return Json(port); }
asio::awaitable<Resultat<Json>> echo_scene(std::shared_ptr<ObsClient>, std::string nom) { co_return Json(nom); }
asio::awaitable<Resultat<Json>> echo_plateforme(std::shared_ptr<ChatManager>, std::optional<std::string> p) {
    co_return p ? Json(*p) : Json("absent");
}
asio::awaitable<Resultat<Json>> echo_volume(std::shared_ptr<ObsClient>, double volume, std::optional<std::string> source) {
    co_return Json{{"volume", volume}, {"sourceId", source ? Json(*source) : Json(nullptr)}};
}
asio::awaitable<Resultat<Json>> sans_argument() { co_return Json("ok"); }
asio::awaitable<Resultat<Json>> echo_ids(const HttpClientPartage&, std::string, std::vector<std::string> ids) {
    co_return Json(ids);
}
Resultat<Json> echo_splits(AppHandle&, std::int32_t total, bool, bool, bool) { return Json(total); }
asio::awaitable<Resultat<Json>> echec_metier(std::string) { co_return echec("Port invalide"); }
asio::awaitable<Resultat<Json>> lance_exception() {
    throw std::runtime_error("boum");
    co_return Json();
}

asio::awaitable<Resultat<Json>> lente(std::shared_ptr<ObsClient>) {
    asio::steady_timer minuterie(co_await asio::this_coro::executor, std::chrono::milliseconds(20));
    co_await minuterie.async_wait(asio::use_awaitable);
    co_return Json("fini");
}

struct RaccourciFactice {
    std::string id;
};
BOOST_DESCRIBE_STRUCT(RaccourciFactice, (), (id))

std::atomic<int> definitions_de_raccourcis{0};
Resultat<Json> definir_raccourcis(std::vector<RaccourciFactice> liste) {
    ++definitions_de_raccourcis;
    return Json(liste.size());
}

}  // namespace

template <>
struct DecodeurArgument<std::vector<RaccourciFactice>> {
    static Resultat<std::vector<RaccourciFactice>> decoder(const Json& v) {
        if (!v.is_array()) return echec("liste de raccourcis attendue");
        return std::vector<RaccourciFactice>(v.size());
    }
};

namespace {

using contrat::Argument;
using contrat::Commande;
using Texte = std::string;

// The stand-ins' own declarations, under names the page really calls.
using CommandesEssai = contrat::Commandes<
    Commande<"twitch_get_avatars", Json, Argument<"accessToken", Texte>, Argument<"userIds", std::vector<Texte>>>,
    Commande<"diagnostic_netstat_port", Json, Argument<"port", std::uint16_t>>,
    Commande<"obs_changer_scene", Json, Argument<"nomScene", Texte>>,
    Commande<"chat_est_connecte", Json, Argument<"plateforme", std::optional<Texte>>>,
    Commande<"lecteur_musique_configurer_audio", Json, Argument<"volume", double>,
             Argument<"sourceId", std::optional<Texte>>>,
    Commande<"diagnostic_infos_systeme", Json>,
    Commande<"obs_start_stream", Json>,
    Commande<"obs_stop_stream", Json>,
    Commande<"speedrun_demarrer", Json, Argument<"totalSplits", std::int32_t>, Argument<"start", bool>,
             Argument<"split", bool>, Argument<"reset", bool>>,
    Commande<"raccourcis_definir", Json, Argument<"raccourcis", std::vector<RaccourciFactice>>>,
    Commande<"ouvrir_url", Json, Argument<"url", Texte>>,
    Commande<"lister_applications_windows", Json>,
    Commande<"obs_lister_scenes", std::vector<Texte>>>;

[[maybe_unused]] asio::awaitable<Resultat<Texte>> scenes_en_texte(std::shared_ptr<ObsClient>) { co_return Texte(); }

// Whether a body may be registered under a name of the stand-ins' list.
template <contrat::TexteFixe Nom, class Corps>
concept TacheInscriptible = requires(Registre& r, Corps corps) { r.template tache<CommandesEssai, Nom>(corps); };
template <contrat::TexteFixe Nom, class Corps>
concept PrincipaleInscriptible =
    requires(Registre& r, Corps corps) { r.template fil_principal<CommandesEssai, Nom>(corps); };

}  // namespace

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        banc.etats.enregistrer(ObsClient::nouveau());
        banc.etats.enregistrer(ChatManager::nouveau());
        banc.etats.enregistrer(std::make_shared<HttpClientPartage>(HttpClientPartage::nouveau().value()));
        banc.registre.tache<CommandesEssai, "twitch_get_avatars">(&echo_ids);
        banc.registre.tache<CommandesEssai, "diagnostic_netstat_port">(&echo_port);
        banc.registre.tache<CommandesEssai, "obs_changer_scene">(&echo_scene);
        banc.registre.tache<CommandesEssai, "chat_est_connecte">(&echo_plateforme);
        banc.registre.tache<CommandesEssai, "lecteur_musique_configurer_audio">(&echo_volume);
        banc.registre.tache<CommandesEssai, "diagnostic_infos_systeme">(&sans_argument);
        banc.registre.tache<CommandesEssai, "obs_start_stream">(&lente);
        banc.registre.fil_principal<CommandesEssai, "speedrun_demarrer">(&echo_splits);
        banc.registre.fil_principal<CommandesEssai, "raccourcis_definir">(&definir_raccourcis);
        banc.registre.tache<CommandesEssai, "ouvrir_url">(&echec_metier);
        banc.registre.tache<CommandesEssai, "lister_applications_windows">(&lance_exception);
    }
    BancCommandes banc;
};

TEST_F(Dispatch, SelectionParNomExact) {
    EXPECT_TRUE(banc.appeler("obs_start_stream").has_value());
    using namespace std::string_literals;
    for (const std::string& nom : {"OBS_START_STREAM"s, "obs_start_stream "s, "obs_start"s, ""s, "obs_start_stream\0x"s}) {
        EXPECT_FALSE(banc.appeler(nom).has_value()) << nom;
    }
    // A declared name whose body is not registered is not handled either.
    EXPECT_FALSE(banc.appeler("obs_stop_stream").has_value());
}

TEST_F(Dispatch, DecodageDesArguments) {
    struct Cas {
        std::string_view commande, arguments;
        std::optional<std::string_view> attendu;  // the answer as JSON text, or nothing for an error
    };
    const Cas cas[] = {
        {"diagnostic_netstat_port", R"({"port":4321})", "4321"},
        {"diagnostic_netstat_port", R"({"port":0})", "0"},
        {"diagnostic_netstat_port", R"({"port":65535})", "65535"},
        {"diagnostic_netstat_port", R"({"port":70000})", std::nullopt},
        {"diagnostic_netstat_port", R"({"port":-1})", std::nullopt},
        {"diagnostic_netstat_port", R"({"port":4321.5})", std::nullopt},
        {"diagnostic_netstat_port", R"({"port":4321.0})", std::nullopt},
        {"diagnostic_netstat_port", R"({"port":"4321"})", std::nullopt},
        {"diagnostic_netstat_port", R"({})", std::nullopt},
        {"speedrun_demarrer", R"({"totalSplits":2147483648,"start":true,"split":true,"reset":true})", std::nullopt},
        {"speedrun_demarrer", R"({"totalSplits":0,"start":true,"split":false,"reset":true})", "0"},
        {"speedrun_demarrer", R"({"totalSplits":-2147483648,"start":true,"split":false,"reset":true})",
         "-2147483648"},
        {"speedrun_demarrer", R"({"totalSplits":3,"start":true,"split":false})", std::nullopt},
        {"speedrun_demarrer", R"({"totalSplits":3,"start":1,"split":false,"reset":true})", std::nullopt},
        {"lecteur_musique_configurer_audio", R"({"volume":1})", R"({"volume":1.0,"sourceId":null})"},
        {"lecteur_musique_configurer_audio", R"({"volume":0.5,"sourceId":null})", R"({"volume":0.5,"sourceId":null})"},
        {"lecteur_musique_configurer_audio", R"({"volume":0.5,"sourceId":"s"})", R"({"volume":0.5,"sourceId":"s"})"},
        {"lecteur_musique_configurer_audio", R"({"volume":"1"})", std::nullopt},
        {"chat_est_connecte", R"({})", R"("absent")"},
        {"chat_est_connecte", R"({"plateforme":null})", R"("absent")"},
        {"chat_est_connecte", R"({"plateforme":"twitch"})", R"("twitch")"},
        {"chat_est_connecte", R"({"plateforme":3})", std::nullopt},
        {"obs_changer_scene", R"({"nomScene":"Jeu","autre":[1,2]})", R"("Jeu")"},
        {"obs_changer_scene", R"({})", std::nullopt},
        {"obs_changer_scene", R"({"nomScene":null})", std::nullopt},
        {"obs_changer_scene", R"({"nomScene":5})", std::nullopt},
        {"obs_changer_scene", R"([])", std::nullopt},
        {"twitch_get_avatars", R"({"accessToken":"t","userIds":["1","2"]})", R"(["1","2"])"},
        {"twitch_get_avatars", R"({"accessToken":"t","userIds":["1",2]})", std::nullopt},
        {"twitch_get_avatars", R"({"accessToken":"t","userIds":"1"})", std::nullopt},
        {"diagnostic_infos_systeme", R"({"n'importe":"quoi"})", R"("ok")"},
        {"diagnostic_infos_systeme", R"(null)", R"("ok")"},
    };
    for (const auto& c : cas) {
        const auto reponse = banc.appeler_json(std::string(c.commande), c.arguments);
        ASSERT_TRUE(reponse.has_value()) << c.commande;
        if (c.attendu) {
            ASSERT_TRUE(reponse->has_value()) << c.commande << " " << c.arguments << " : " << reponse->error();
            EXPECT_EQ((*reponse)->dump(), *c.attendu) << c.commande << " " << c.arguments;
        } else {
            ASSERT_FALSE(reponse->has_value()) << c.commande << " " << c.arguments;
            EXPECT_THAT(reponse->error(), HasSubstr(std::string(c.commande))) << c.arguments;
        }
    }
}

TEST_F(Dispatch, TextesDErreurNommentCommandeEtCle) {
    auto manquant = banc.appeler_json("obs_changer_scene", "{}");
    EXPECT_EQ(manquant->error(), "commande `obs_changer_scene` : argument `nomScene` manquant");
    auto invalide = banc.appeler_json("diagnostic_netstat_port", R"({"port":70000})");
    EXPECT_EQ(invalide->error(),
              "commande `diagnostic_netstat_port` : argument `port` invalide : entier de 0 à 65535 attendu, reçu 70000");
}

TEST_F(Dispatch, CorpsBrutRefuseSaufSansArgument) {
    const CorpsBrut brut{{1, 2, 3}};
    EXPECT_FALSE(banc.appeler("obs_changer_scene", brut)->has_value());
    EXPECT_FALSE(banc.appeler("chat_est_connecte", brut)->has_value());
    EXPECT_EQ(banc.appeler("diagnostic_infos_systeme", brut)->value(), "ok");
}

TEST_F(Dispatch, EtatAbsentNommeSonRole) {
    BancCommandes vide;
    vide.registre.tache<CommandesEssai, "obs_changer_scene">(&echo_scene);
    const auto reponse = vide.appeler_json("obs_changer_scene", R"({"nomScene":"x"})");
    EXPECT_EQ(reponse->error(), "commande `obs_changer_scene` : état `state` non enregistré");
}

TEST_F(Dispatch, ErreursDuCorpsEtExceptionsDeviennentDesReponses) {
    EXPECT_EQ(banc.appeler_json("ouvrir_url", R"({"url":"x"})")->error(), "Port invalide");
    const auto reponse = banc.appeler("lister_applications_windows");
    ASSERT_FALSE(reponse->has_value());
    EXPECT_THAT(reponse->error(), HasSubstr("boum"));
}

TEST_F(Dispatch, AppelsQuiSeChevauchentRecoiventChacunUneReponse) {
    constexpr int nombre = 32;
    std::vector<std::future<Resultat<Json>>> futurs;
    std::atomic<int> reponses{0};
    for (int i = 0; i < nombre; ++i) {
        auto promesse = std::make_shared<std::promise<Resultat<Json>>>();
        futurs.push_back(promesse->get_future());
        ASSERT_TRUE(gestionnaire_invoke(banc.registre, banc.environnement(),
                                        Appel{"obs_start_stream", Json::object(), [promesse, &reponses](Resultat<Json> r) {
                                                  ++reponses;
                                                  promesse->set_value(std::move(r));
                                              }}));
    }
    for (auto& f : futurs) {
        ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(f.get().value(), "fini");
    }
    EXPECT_EQ(reponses.load(), nombre);
}

TEST_F(Dispatch, CommandeDuFilPrincipalRepondAvantDeRendreLaMain) {
    std::optional<Resultat<Json>> reponse;
    std::thread::id fil_reponse;
    const bool traite = gestionnaire_invoke(
        banc.registre, banc.environnement(),
        Appel{"raccourcis_definir", Json{{"raccourcis", "pas une liste"}}, [&](Resultat<Json> r) {
                  reponse = std::move(r);
                  fil_reponse = std::this_thread::get_id();
              }});
    EXPECT_TRUE(traite);
    ASSERT_TRUE(reponse.has_value());
    EXPECT_FALSE(reponse->has_value());
    EXPECT_EQ(fil_reponse, std::this_thread::get_id());
    EXPECT_EQ(definitions_de_raccourcis.load(), 0) << "the body must not run when an argument fails";

    EXPECT_EQ(banc.appeler_json("raccourcis_definir", R"({"raccourcis":[{},{}]})")->value(), 2);
    EXPECT_EQ(definitions_de_raccourcis.load(), 1);
}

// A body that differs from its declaration does not compile: its answer, a JSON argument's type or
// order, a name the list does not declare, a task body given as a main-thread one.
static_assert(TacheInscriptible<"diagnostic_netstat_port", decltype(&echo_port)>);
static_assert(!TacheInscriptible<"diagnostic_netstat_port", decltype(&echec_metier)>);
static_assert(!TacheInscriptible<"obs_changer_scene", decltype(&echo_port)>);
static_assert(!TacheInscriptible<"obs_lister_scenes", decltype(&scenes_en_texte)>);
static_assert(!TacheInscriptible<"lecteur_musique_configurer_audio", decltype(&echo_plateforme)>);
static_assert(!TacheInscriptible<"nexiste_pas", decltype(&sans_argument)>);
static_assert(PrincipaleInscriptible<"speedrun_demarrer", decltype(&echo_splits)>);
static_assert(!PrincipaleInscriptible<"raccourcis_definir", decltype(&echo_splits)>);
static_assert(!TacheInscriptible<"speedrun_demarrer", decltype(&echo_splits)>);

TEST(Registre, CommandeEnregistreeDeuxFoisArreteLeProgramme) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Registre registre;
    registre.tache<CommandesEssai, "diagnostic_netstat_port">(&echo_port);
    const auto reinscrire = [&] { registre.tache<CommandesEssai, "diagnostic_netstat_port">(&echo_port); };
    EXPECT_DEATH(reinscrire(), "enregistrée deux fois");
}

TEST(Registre, EtatsParRoleSelonLeMode) {
    // The host's error texts name a state by its role; the application handle by the mode's name for it.
    EXPECT_EQ(cle_role<ObsClient>(false), "state");
    EXPECT_EQ(cle_role<ChatManager>(false), "state");
    EXPECT_EQ(cle_role<HttpClientPartage>(false), "http");
    EXPECT_EQ(cle_role<AppHandle>(false), "app");
    EXPECT_EQ(cle_role<AppHandle>(true), "appHandle");
}

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "serveur/canal_diffusion.hpp"
#include "serveur/proprietaire_port.hpp"
#include "serveur/regles_http.hpp"

namespace {

using namespace regles_http;

TEST(ReglesHttp, LirePlage) {
    struct Cas {
        std::string_view entete;
        std::uint64_t taille;
        IssuePlage issue;
        std::uint64_t debut, longueur;
    };
    constexpr Cas cas[] = {
        {"bytes=0-", 10, IssuePlage::plage, 0, 10},
        {"bytes=2-5", 10, IssuePlage::plage, 2, 4},
        {"bytes=5-100", 10, IssuePlage::plage, 5, 5},  // the end is cut to the file
        {"bytes=0-99999999999999999999999", 10, IssuePlage::plage, 0, 10},  // an end no size can hold
        {"bytes=99999999999999999999999-", 10, IssuePlage::insatisfiable, 0, 0},
        {"bytes=-99999999999999999999999", 10, IssuePlage::plage, 0, 10},
        {"bytes=-3", 10, IssuePlage::plage, 7, 3},
        {"bytes=-30", 10, IssuePlage::plage, 0, 10},
        {"bytes=10-", 10, IssuePlage::insatisfiable, 0, 0},
        {"bytes=-0", 10, IssuePlage::insatisfiable, 0, 0},
        {"bytes=0-", 0, IssuePlage::insatisfiable, 0, 0},
        {"bytes=5-2", 10, IssuePlage::aucune, 0, 0},   // malformed: ignored
        {"bytes=0-1,4-5", 10, IssuePlage::aucune, 0, 0},  // several ranges: the whole file
        {"items=0-1", 10, IssuePlage::aucune, 0, 0},
        {"bytes=a-1", 10, IssuePlage::aucune, 0, 0},
        {"bytes=+1-2", 10, IssuePlage::aucune, 0, 0},
    };
    for (const auto& c : cas) {
        const auto lu = lire_plage(c.entete, c.taille);
        EXPECT_EQ(lu.issue, c.issue) << c.entete;
        if (c.issue == IssuePlage::plage) {
            EXPECT_EQ(lu.plage.debut, c.debut) << c.entete;
            EXPECT_EQ(lu.plage.longueur, c.longueur) << c.entete;
        }
    }
}

TEST(ReglesHttp, HoteDuServeurSeulement) {
    struct Cas {
        std::optional<std::string_view> hote;
        bool accepte;
    };
    const Cas cas[] = {
        {"127.0.0.1:4321", true},
        {"localhost:4321", true},
        {"LocalHost:4321", true},
        {"[::1]:4321", true},
        {std::nullopt, false},
        {"", false},
        {"127.0.0.1", false},        // a browser names the port whenever it is not 80
        {"127.0.0.1:4322", false},
        {"127.0.0.1:04321", false},
        {"evil.example:4321", false},  // a rebound name
        {"localhost.evil.example:4321", false},
        {"127.0.0.1.nip.io:4321", false},
        {"0.0.0.0:4321", false},
        {"[::ffff:127.0.0.1]:4321", false},
        {"127.0.0.1:4321@evil.example", false},
    };
    for (const auto& c : cas) EXPECT_EQ(hote_accepte(c.hote, 4321), c.accepte) << c.hote.value_or("(aucun)");
}

TEST(ReglesHttp, DecodagePourcent) {
    EXPECT_EQ(decoder_pourcent("/a%20b/%2e%2E"), "/a b/..");
    EXPECT_EQ(decoder_pourcent("/caf%C3%A9"), "/caf\xC3\xA9");
    EXPECT_EQ(decoder_pourcent("/a%2"), std::nullopt);
    EXPECT_EQ(decoder_pourcent("/a%zz"), std::nullopt);
    EXPECT_EQ(decoder_pourcent("/a%00b"), std::nullopt);
}

TEST(ReglesHttp, ResolutionConfineeAuDossier) {
    aides::DossierTemporaire d;
    aides::ecrire_fichier(d / "servi/a.png", "a");
    aides::ecrire_fichier(d / "servi/sous/index.html", "i");
    aides::ecrire_fichier(d / "servi/x y.png", "b");
    aides::ecrire_fichier(d / "dehors.txt", "secret");
    std::filesystem::create_symlink(d / "dehors.txt", d / "servi/fuite.png");
    std::filesystem::create_symlink(d / "servi/a.png", d / "servi/interne.png");
    std::filesystem::create_directory(d / "servi/vide");
    const auto racine = std::filesystem::canonical(d / "servi");

    struct Cas {
        std::string_view chemin;
        IssueChemin issue;
        std::string_view fichier;
    };
    constexpr Cas cas[] = {
        {"/a.png", IssueChemin::fichier, "a.png"},
        {"a.png", IssueChemin::fichier, "a.png"},
        {"//./a.png", IssueChemin::fichier, "a.png"},
        {"/x%20y.png", IssueChemin::fichier, "x y.png"},
        {"/sous", IssueChemin::fichier, "sous/index.html"},
        {"/sous/", IssueChemin::fichier, "sous/index.html"},
        {"/interne.png", IssueChemin::fichier, "a.png"},
        {"", IssueChemin::absent, ""},  // the folder itself, without an index
        {"/vide/", IssueChemin::absent, ""},
        {"/absent.png", IssueChemin::absent, ""},
        {"/fuite.png", IssueChemin::absent, ""},
        {"/../dehors.txt", IssueChemin::refuse, ""},
        {"/sous/../../dehors.txt", IssueChemin::refuse, ""},
        {"/%2e%2e/dehors.txt", IssueChemin::refuse, ""},
        {"/..%2fdehors.txt", IssueChemin::refuse, ""},
        {"/a.png%00", IssueChemin::refuse, ""},
    };
    for (const auto& c : cas) {
        const auto r = resoudre(d / "servi", c.chemin);
        EXPECT_EQ(r.issue, c.issue) << c.chemin;
        if (c.issue == IssueChemin::fichier) {
            EXPECT_EQ(r.fichier, racine / c.fichier) << c.chemin;
        }
    }
    EXPECT_EQ(resoudre(d / "absent", "/a.png").issue, IssueChemin::absent);
}

TEST(ReglesHttp, OriginesAutorisees) {
    const auto origines = origines_autorisees(4321);
    EXPECT_EQ(origines, (std::vector<std::string>{"http://127.0.0.1:4321", "http://localhost:4321", "qiv://localhost"}));
    EXPECT_TRUE(origine_acceptee(origines, std::nullopt));
    EXPECT_TRUE(origine_acceptee(origines, "qiv://localhost"));
    EXPECT_FALSE(origine_acceptee(origines, "http://127.0.0.1:43210"));
    EXPECT_FALSE(origine_acceptee(origines, "http://localhost:1420"));
    EXPECT_FALSE(origine_acceptee(origines, "null"));
    EXPECT_FALSE(origine_acceptee(origines, ""));
}

TEST(ReglesHttp, ValidateursEtDates) {
    const auto instant = std::chrono::system_clock::from_time_t(784111777);  // Sun, 06 Nov 1994 08:49:37 GMT
    EXPECT_EQ(date_http(instant), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(lire_date_http("Sun, 06 Nov 1994 08:49:37 GMT"), instant);
    EXPECT_EQ(lire_date_http("Sunday, 06-Nov-94 08:49:37 GMT"), std::nullopt);
    EXPECT_EQ(lire_date_http("Sun, 06 Xyz 1994 08:49:37 GMT"), std::nullopt);

    const std::string e = "\"a-b\"";
    EXPECT_TRUE(copie_a_jour("\"x\", \"a-b\"", std::nullopt, e, instant));
    EXPECT_TRUE(copie_a_jour("W/\"a-b\"", std::nullopt, e, instant));
    EXPECT_TRUE(copie_a_jour("*", std::nullopt, e, instant));
    EXPECT_FALSE(copie_a_jour("\"x\"", "Sun, 06 Nov 1994 08:49:37 GMT", e, instant));  // the tag decides
    EXPECT_TRUE(copie_a_jour(std::nullopt, "Sun, 06 Nov 1994 08:49:37 GMT", e, instant));
    EXPECT_FALSE(copie_a_jour(std::nullopt, "Sun, 06 Nov 1994 08:49:36 GMT", e, instant));
    EXPECT_FALSE(copie_a_jour(std::nullopt, std::nullopt, e, instant));

    EXPECT_TRUE(plage_valide(std::nullopt, e, instant));
    EXPECT_TRUE(plage_valide(e, e, instant));
    EXPECT_FALSE(plage_valide("W/\"a-b\"", e, instant));
    EXPECT_TRUE(plage_valide("Sun, 06 Nov 1994 08:49:37 GMT", e, instant));
    EXPECT_FALSE(plage_valide("Sun, 06 Nov 1994 08:49:38 GMT", e, instant));
}

TEST(ReglesHttp, TypesServis) {
    struct Cas {
        std::string_view fichier, type;
        bool medias;
    };
    constexpr Cas cas[] = {
        {"a.png", "image/png", true},        {"a.JPG", "image/jpeg", true},  {"a.webm", "video/webm", true},
        {"a.m4v", "video/mp4", true},        {"a.ogv", "video/ogg", true},   {"a.mp3", "audio/mpeg", true},
        {"a.weba", "audio/webm", true},      {"a.html", "text/html", false}, {"a.txt", "text/plain", false},
        {"a", "application/octet-stream", false}, {"a.exe", "application/octet-stream", false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(type_par_extension(c.fichier), c.type) << c.fichier;
        EXPECT_EQ(type_medias_autorise(type_par_extension(c.fichier)), c.medias) << c.fichier;
    }
    EXPECT_TRUE(sans_cache("text/html"));
    EXPECT_TRUE(sans_cache("text/html; charset=utf-8"));
    EXPECT_FALSE(sans_cache("TEXT/HTML"));
    EXPECT_FALSE(sans_cache("text/css"));
}

TEST(ReglesHttp, JsonClientNormalise) {
    EXPECT_EQ(json_client_normalise(R"( {"z": 1, "a": {"y": [2, "é"], "b": null}} )"),
              R"({"a":{"b":null,"y":[2,"é"]},"z":1})");
    EXPECT_EQ(json_client_normalise("[1,"), std::nullopt);
    EXPECT_EQ(json_client_normalise(""), std::nullopt);
    EXPECT_EQ(json_client_normalise("\"\xff\""), std::nullopt);  // not UTF-8
    EXPECT_EQ(json_client_normalise(std::string(600, '[') + std::string(600, ']')), std::nullopt);
    EXPECT_EQ(json_client_normalise(std::string(500, '[') + std::string(500, ']')).value_or("").size(), 1000u);
}

TEST(ProprietairePort, LignesEnEcouteSurLePortExact) {
    // 0x10E1 = 4321, 0xA8CA = 43210; state 0A = LISTEN, 01 = ESTABLISHED.
    constexpr std::string_view table =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n"
        "   0: 0100007F:A8CA 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 111 1 0\n"
        "   1: 0100007F:9C40 0100007F:10E1 01 00000000:00000000 00:00000000 00000000  1000        0 222 1 0\n"
        "   2: 0100007F:10E1 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 333 1 0\n"
        "   3: 00000000000000000000000000000000:10E1 00000000000000000000000000000000:0000 0A 0:0 0:0 0 1000 0 444\n"
        "   4: 0100007F:10E1 00000000:0000 0A 00000000:00000000 00:00000000 00000000  1000        0 xyz 1 0\n";
    EXPECT_EQ(proprietaire_port::inodes_en_ecoute(table, 4321), (std::vector<std::uint64_t>{333, 444}));
    EXPECT_EQ(proprietaire_port::inodes_en_ecoute(table, 43210), (std::vector<std::uint64_t>{111}));
    EXPECT_TRUE(proprietaire_port::inodes_en_ecoute(table, 432).empty());
    EXPECT_FALSE(proprietaire_port::detient_socket(::getpid(), {}));
}

TEST(CanalDiffusion, AnneauBorneAvecCurseurs) {
    auto canal = std::make_shared<CanalDiffusion>();
    canal->publier(std::make_shared<const std::string>("avant"));
    int reveils = 0;
    auto abonnement = canal->abonner([&] { ++reveils; });
    EXPECT_EQ(abonnement->prendre().valeur, nullptr);  // nothing from before the subscription
    for (int i = 0; i < 70; ++i) canal->publier(std::make_shared<const std::string>(std::to_string(i)));
    EXPECT_EQ(reveils, 70);
    // 70 published, 64 held: the 6 oldest are lost and the rest follow in order.
    auto prise = abonnement->prendre();
    EXPECT_EQ(prise.perdus, 6u);
    EXPECT_EQ(*prise.valeur, "6");
    for (int i = 7; i < 70; ++i) {
        prise = abonnement->prendre();
        EXPECT_EQ(prise.perdus, 0u);
        EXPECT_EQ(*prise.valeur, std::to_string(i));
    }
    EXPECT_EQ(abonnement->prendre().valeur, nullptr);
    EXPECT_EQ(canal->nombre_abonnes(), 1u);
    abonnement.reset();
    EXPECT_EQ(canal->nombre_abonnes(), 0u);
}

}  // namespace

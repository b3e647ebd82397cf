// The settings stores: one copy per path, explicit and atomic saves, paths kept inside the data folder,
// and the reset's empty-then-forget.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "hote/plugins/magasins.hpp"

namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

Json args(std::string_view json) { return Json::parse(json); }

Json executer(Magasins& m, std::string_view op, std::string_view json) {
    auto r = m.executer(op, args(json));
    EXPECT_TRUE(r) << op << " : " << r.error();
    return r.value_or(Json());
}

}  // namespace

TEST(Magasins, UneCopieParCheminEtSauvegardeExplicite) {
    aides::DossierTemporaire dossier;
    Magasins m(dossier.chemin());
    const auto p = R"({"path":"qiv-config.dat"})";
    executer(m, "load", p);
    executer(m, "set", R"({"path":"qiv-config.dat","key":"ui-theme","value":"clair"})");
    executer(m, "set", R"({"path":"qiv-config.dat","key":"a","value":{"x":[1,2]}})");
    EXPECT_FALSE(fs::exists(dossier / "qiv-config.dat")) << "nothing is written before save";
    executer(m, "load", p);  // a second load joins the open copy
    EXPECT_EQ(executer(m, "get", R"({"path":"qiv-config.dat","key":"ui-theme"})"), Json::array({"clair", true}));
    EXPECT_EQ(executer(m, "get", R"({"path":"qiv-config.dat","key":"absente"})"), Json::array({nullptr, false}));
    EXPECT_EQ(executer(m, "keys", p), Json::array({"ui-theme", "a"}));
    EXPECT_EQ(executer(m, "length", p), 2);
    EXPECT_EQ(executer(m, "has", R"({"path":"qiv-config.dat","key":"a"})"), true);
    executer(m, "save", p);
    EXPECT_EQ(Json::parse(aides::lire_fichier(dossier / "qiv-config.dat")),
              Json::parse(R"({"ui-theme":"clair","a":{"x":[1,2]}})"));
    EXPECT_EQ(fs::status(dossier / "qiv-config.dat").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    for (const auto& e : fs::directory_iterator(dossier.chemin())) EXPECT_EQ(e.path().filename(), "qiv-config.dat");

    executer(m, "delete", R"({"path":"qiv-config.dat","key":"a"})");
    executer(m, "reload", p);  // unsaved changes are dropped
    EXPECT_EQ(executer(m, "length", p), 2);

    Magasins autre(dossier.chemin());  // a new process reads what was saved
    executer(autre, "load", p);
    EXPECT_EQ(executer(autre, "entries", p), Json::parse(R"([["ui-theme","clair"],["a",{"x":[1,2]}]])"));
}

TEST(Magasins, ErreursEtCheminsRefuses) {
    aides::DossierTemporaire dossier;
    Magasins m(dossier / "donnees");
    struct Cas { std::string_view op, args, erreur; };
    const Cas cas[] = {
        {"get", R"({"path":"qiv-config.dat","key":"a"})", "Magasin non chargé : qiv-config.dat"},
        {"load", R"({"path":"../dehors.dat"})", "Chemin de magasin refusé : ../dehors.dat"},
        {"load", R"({"path":"/etc/passwd"})", "Chemin de magasin refusé : /etc/passwd"},
        {"load", R"({"path":"a/../../b"})", "Chemin de magasin refusé"},
        {"load", R"({"path":""})", "Chemin de magasin refusé"},
        {"load", R"({})", "argument `path` manquant"},
    };
    for (const auto& c : cas) {
        const auto r = m.executer(c.op, args(c.args));
        ASSERT_FALSE(r) << c.args;
        EXPECT_THAT(r.error(), HasSubstr(c.erreur)) << c.args;
    }
    // A damaged file is reported, never read as empty (a later save would erase the settings).
    aides::ecrire_fichier(dossier / "donnees/abime.dat", "{\"a\":");
    const auto r = m.executer("load", args(R"({"path":"abime.dat"})"));
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error(), HasSubstr("JSON invalide"));
    EXPECT_EQ(aides::lire_fichier(dossier / "donnees/abime.dat"), "{\"a\":");
    // So is a file nested deeper than any JSON the program reads, kept as it was.
    const std::string profond = R"({"a":)" + std::string(200'000, '[') + std::string(200'000, ']') + "}";
    aides::ecrire_fichier(dossier / "donnees/profond.dat", profond);
    const auto p = m.executer("load", args(R"({"path":"profond.dat"})"));
    ASSERT_FALSE(p);
    EXPECT_THAT(p.error(), HasSubstr("JSON invalide"));
    EXPECT_EQ(aides::lire_fichier(dossier / "donnees/profond.dat"), profond);
}

TEST(Magasins, ViderFermerPuisBloquerLesSauvegardes) {
    aides::DossierTemporaire dossier;
    Magasins m(dossier.chemin());
    EXPECT_FALSE(m.vider_et_fermer("qiv-config.dat")) << "not open: nothing done";
    executer(m, "load", R"({"path":"qiv-config.dat"})");
    executer(m, "set", R"({"path":"qiv-config.dat","key":"k","value":1})");
    executer(m, "save", R"({"path":"qiv-config.dat"})");
    EXPECT_TRUE(m.vider_et_fermer("qiv-config.dat"));
    EXPECT_EQ(Json::parse(aides::lire_fichier(dossier / "qiv-config.dat")), Json::object());
    EXPECT_FALSE(m.executer("get", args(R"({"path":"qiv-config.dat","key":"k"})"))) << "forgotten";

    m.bloquer_sauvegardes();
    fs::remove(dossier / "qiv-config.dat");
    executer(m, "load", R"({"path":"qiv-config.dat"})");
    executer(m, "set", R"({"path":"qiv-config.dat","key":"k","value":2})");
    EXPECT_FALSE(m.executer("save", args(R"({"path":"qiv-config.dat"})")));
    EXPECT_FALSE(fs::exists(dossier / "qiv-config.dat")) << "a deleted settings file never comes back";
}

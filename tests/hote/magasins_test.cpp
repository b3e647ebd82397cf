// The settings stores: one copy per path, explicit and atomic saves, paths kept inside the data folder,
// and the reset's empty-then-forget.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "aides/capture_journal.hpp"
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
}

// A file that cannot be used is never read as empty and never written over: moved aside, kept, the store
// opens empty with saves that work, and every load says where the file went.
TEST(Magasins, FichierInutilisableMisDeCoteEtReglagesParDefaut) {
    aides::DossierTemporaire dossier;
    const std::string profond = std::string(200'000, '[') + std::string(200'000, ']');
    struct Cas {
        std::string_view nom;
        std::string contenu;
        std::string_view raison;
    };
    const Cas cas[] = {
        {"coupé en deux", R"({"ui-theme":"clair","scenes":{"sch)", "JSON invalide"},
        {"du bruit", "\x01\x02 pas du JSON", "JSON invalide"},
        {"pas un objet", "[1,2]", "JSON invalide (pas un objet)"},
        {"trop imbriqué", R"({"a":)" + profond + "}", "JSON imbriqué sur plus de 128 niveaux"},
        {"trop grand", "", "fichier de plus de 64 Mio"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        fs::remove_all(dossier.chemin());
        fs::create_directories(dossier.chemin());
        const auto fichier = dossier / "qiv-config.dat";
        aides::ecrire_fichier(fichier, c.contenu);
        if (c.contenu.empty()) fs::resize_file(fichier, taille_max_magasin + 1);  // sparse
        const auto avant = fs::file_size(fichier);
        Magasins m(dossier.chemin());
        aides::CaptureJournal journal;
        const Json charge = executer(m, "load", R"({"path":"qiv-config.dat"})");
        ASSERT_TRUE(charge.is_object()) << charge.dump();
        EXPECT_EQ(charge["raison"], c.raison);
        const fs::path garde = charge["misDeCote"].get<std::string>();
        EXPECT_EQ(garde.parent_path(), dossier.chemin());
        EXPECT_THAT(garde.filename().string(), ::testing::StartsWith("qiv-config.dat.illisible-"));
        EXPECT_EQ(fs::file_size(garde), avant) << "kept whole";
        if (!c.contenu.empty()) EXPECT_EQ(aides::lire_fichier(garde), c.contenu);
        EXPECT_TRUE(journal.contient("WARN  qiv_deck_2026_lib::hote] [App] qiv-config.dat illisible (" + std::string(c.raison) +
                                     ") : gardé sous " + garde.string()))
            << journal.texte();
        // Every later load answers the same, without reading anything again.
        EXPECT_EQ(executer(m, "load", R"({"path":"qiv-config.dat"})"), charge);
        EXPECT_EQ(executer(m, "length", R"({"path":"qiv-config.dat"})"), 0);
        executer(m, "set", R"({"path":"qiv-config.dat","key":"ui-theme","value":"sombre"})");
        executer(m, "save", R"({"path":"qiv-config.dat"})");
        EXPECT_EQ(Json::parse(aides::lire_fichier(fichier)), Json::parse(R"({"ui-theme":"sombre"})"));
        EXPECT_TRUE(fs::exists(garde));
    }
}

// A file that cannot even be moved aside (a folder the program cannot write to): the failure is kept and
// answered again to every load, the file is read once.
TEST(Magasins, EchecDeChargementGardeSansRelire) {
    Magasins m("/proc/self");
    const auto premier = m.executer("load", args(R"({"path":"status"})"));
    ASSERT_FALSE(premier);
    EXPECT_EQ(premier.error(), "Impossible de lire /proc/self/status : JSON invalide");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.executer("load", args(R"({"path":"status"})")), premier);
    EXPECT_FALSE(m.executer("save", args(R"({"path":"status"})"))) << "nothing is open: nothing can be written over it";
}

TEST(Magasins, LienSymboliqueSuiviEtEchecsDeSauvegardeJournalises) {
    aides::DossierTemporaire dossier;
    fs::create_directories(dossier / "dotfiles");
    fs::create_directories(dossier / "donnees");
    aides::ecrire_fichier(dossier / "dotfiles/qiv.json", R"({"ui-theme":"clair"})");
    fs::create_symlink("../dotfiles/qiv.json", dossier / "donnees/qiv-config.dat");
    Magasins m(dossier / "donnees");
    executer(m, "load", R"({"path":"qiv-config.dat"})");
    executer(m, "set", R"({"path":"qiv-config.dat","key":"ui-langue","value":"fr"})");
    executer(m, "save", R"({"path":"qiv-config.dat"})");
    EXPECT_TRUE(fs::is_symlink(dossier / "donnees/qiv-config.dat"));
    EXPECT_EQ(Json::parse(aides::lire_fichier(dossier / "dotfiles/qiv.json")), Json::parse(R"({"ui-theme":"clair","ui-langue":"fr"})"));

    // A damaged target goes aside in its own folder; the link stays and the saves follow it.
    aides::ecrire_fichier(dossier / "dotfiles/qiv2.json", "{");
    fs::create_symlink("../dotfiles/qiv2.json", dossier / "donnees/autre.dat");
    const Json charge = executer(m, "load", R"({"path":"autre.dat"})");
    EXPECT_EQ(fs::path(charge["misDeCote"].get<std::string>()).parent_path(), dossier / "dotfiles");
    executer(m, "save", R"({"path":"autre.dat"})");
    EXPECT_TRUE(fs::is_symlink(dossier / "donnees/autre.dat"));
    EXPECT_EQ(aides::lire_fichier(dossier / "dotfiles/qiv2.json"), "{}");

    // Saves that fail: logged once until one works again; each answers its error.
    aides::CaptureJournal journal;
    aides::ecrire_fichier(dossier / "donnees/sous", "un fichier, pas un dossier");
    executer(m, "load", R"({"path":"sous/reglages.dat"})");
    for (int i = 0; i < 3; ++i) {
        const auto r = m.executer("save", args(R"({"path":"sous/reglages.dat"})"));
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error(), HasSubstr("Impossible d'écrire"));
    }
    EXPECT_EQ(aides::occurrences(journal.texte(), "[App] Sauvegarde de reglages.dat échouée : "), 1u) << journal.texte();
    fs::remove(dossier / "donnees/sous");
    executer(m, "save", R"({"path":"sous/reglages.dat"})");
    EXPECT_TRUE(journal.contient("[App] Sauvegarde de reglages.dat de nouveau possible"));
    EXPECT_EQ(fs::status(dossier / "donnees/sous").permissions() & fs::perms::all, fs::perms::owner_all);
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

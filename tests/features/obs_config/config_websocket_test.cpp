// Discovery of OBS's WebSocket settings in the files OBS writes (config.json, global.ini of OBS 29), under
// temporary configuration folders and portable installs.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "features/obs_config/config_websocket.hpp"
#include "lib/contrat/ecriture.hpp"

using namespace obs_config;

namespace {

Json lire(const std::vector<std::filesystem::path>& dossiers, const std::vector<std::filesystem::path>& installations = {}) {
    return contrat::json_de(lire_config_websocket(localiser_config_websocket({dossiers, installations})));
}

std::filesystem::path json_de(const std::filesystem::path& dossier) {
    return dossier / "plugin_config" / "obs-websocket" / "config.json";
}

}  // namespace

TEST(ConfigWebsocketObs, ConfigJson) {
    struct Cas {
        std::string contenu;
        std::string attendu;
    };
    const Cas cas[] = {
        {R"({"Server Port":4460,"Enable Authentication":true,"Server Secret":"abc"})",
         R"({"port":4460,"serverSecret":"abc","authActive":true,"source":"standard","urlSuggeree":"ws://127.0.0.1:4460"})"},
        {R"({"Server Port":70000,"Enable Authentication":false,"Server Secret":"abc"})",
         R"({"port":4464,"serverSecret":null,"authActive":false,"source":"standard","urlSuggeree":"ws://127.0.0.1:4464"})"},
        {R"({"Enable Authentication":true,"Server Secret":""})",
         R"({"port":4455,"serverSecret":"","authActive":true,"source":"standard","urlSuggeree":"ws://127.0.0.1:4455"})"},
        {R"({"Server Port":4460.5,"Enable Authentication":"true","Server Secret":"abc"})",
         R"({"port":4455,"serverSecret":null,"authActive":false,"source":"standard","urlSuggeree":"ws://127.0.0.1:4455"})"},
        // The first spelling decides when both are there, even of the wrong type; a missing one gives way.
        {R"({"Server Port":"4461","server_port":4462,"auth_required":true,"Server Secret":7,"server_password":"x"})",
         R"({"port":4455,"serverSecret":null,"authActive":true,"source":"standard","urlSuggeree":"ws://127.0.0.1:4455"})"},
        {R"({"server_enabled":true,"server_port":4460,"auth_required":true,"server_password":"abc"})",
         R"({"port":4460,"serverSecret":"abc","authActive":true,"source":"standard","urlSuggeree":"ws://127.0.0.1:4460"})"},
        {R"({"server_port":70000,"auth_required":false,"server_password":"abc"})",
         R"({"port":4464,"serverSecret":null,"authActive":false,"source":"standard","urlSuggeree":"ws://127.0.0.1:4464"})"},
        {R"({"auth_required":true,"server_password":""})",
         R"({"port":4455,"serverSecret":"","authActive":true,"source":"standard","urlSuggeree":"ws://127.0.0.1:4455"})"},
        {R"({"server_port":-1,"auth_required":"true"})",
         R"({"port":4455,"serverSecret":null,"authActive":false,"source":"standard","urlSuggeree":"ws://127.0.0.1:4455"})"},
        {R"([1,2])",
         R"({"port":4455,"serverSecret":null,"authActive":false,"source":"standard","urlSuggeree":"ws://127.0.0.1:4455"})"},
        {R"({"server_port":)",
         R"({"port":null,"serverSecret":null,"authActive":false,"source":"introuvable","urlSuggeree":"ws://127.0.0.1:4455"})"},
        {"{\"server_password\":\"\xff\"}",
         R"({"port":null,"serverSecret":null,"authActive":false,"source":"introuvable","urlSuggeree":"ws://127.0.0.1:4455"})"},
    };
    for (const auto& c : cas) {
        aides::DossierTemporaire dossier;
        std::filesystem::create_directories(json_de(dossier.chemin()).parent_path());
        aides::ecrire_fichier(json_de(dossier.chemin()), c.contenu);
        EXPECT_EQ(lire({dossier.chemin()}).dump(), c.attendu) << c.contenu;
    }
}

TEST(ConfigWebsocketObs, GlobalIniDeObs29) {
    struct Cas {
        std::string contenu;
        std::string attendu;
    };
    const Cas cas[] = {
        {"[General]\nFirstRun=true\n\n[OBSWebSocket]\nFirstLoad=false\nServerEnabled=true\nServerPort=4456\n"
         "AlertsEnabled=false\nAuthRequired=true\nServerPassword=s3cr=t\n",
         R"({"port":4456,"serverSecret":"s3cr=t","authActive":true,"source":"standard","urlSuggeree":"ws://127.0.0.1:4456"})"},
        {"\xEF\xBB\xBF[OBSWebSocket]\r\nServerPort=4457\r\nAuthRequired=false\r\nServerPassword=x\r\n",
         R"({"port":4457,"serverSecret":null,"authActive":false,"source":"standard","urlSuggeree":"ws://127.0.0.1:4457"})"},
        {"[General]\nFirstRun=true\n",
         R"({"port":null,"serverSecret":null,"authActive":false,"source":"introuvable","urlSuggeree":"ws://127.0.0.1:4455"})"},
    };
    for (const auto& c : cas) {
        aides::DossierTemporaire dossier;
        aides::ecrire_fichier(dossier / "global.ini", c.contenu);
        EXPECT_EQ(lire({dossier.chemin()}).dump(), c.attendu) << c.contenu;
    }
}

TEST(ConfigWebsocketObs, OrdreDesEmplacements) {
    aides::DossierTemporaire standard, flatpak;
    // Nothing anywhere.
    EXPECT_EQ(lire({standard.chemin(), flatpak.chemin()})["source"], "introuvable");
    // Only the Flatpak folder has settings.
    std::filesystem::create_directories(json_de(flatpak.chemin()).parent_path());
    aides::ecrire_fichier(json_de(flatpak.chemin()), R"({"server_port":4470})");
    EXPECT_EQ(lire({standard.chemin(), flatpak.chemin()})["port"], 4470);
    // The per-user global.ini comes first, and its config.json before it.
    aides::ecrire_fichier(standard / "global.ini", "[OBSWebSocket]\nServerPort=4471\n");
    EXPECT_EQ(lire({standard.chemin(), flatpak.chemin()})["port"], 4471);
    std::filesystem::create_directories(json_de(standard.chemin()).parent_path());
    aides::ecrire_fichier(json_de(standard.chemin()), R"({"server_port":4472})");
    EXPECT_EQ(lire({standard.chemin(), flatpak.chemin()})["port"], 4472);
    // A folder named like the file is not a settings file.
    aides::DossierTemporaire faux;
    std::filesystem::create_directories(json_de(faux.chemin()));
    EXPECT_EQ(lire({faux.chemin()})["source"], "introuvable");
}

TEST(ConfigWebsocketObs, InstallationPortable) {
    namespace fs = std::filesystem;
    aides::DossierTemporaire standard, base;
    const auto portable = base / "obs";
    const auto donnees = portable / "obs-portable-data" / "obs-studio";
    fs::create_directories(json_de(donnees).parent_path());
    aides::ecrire_fichier(json_de(donnees), R"({"Server Port":4460,"Enable Authentication":true,"Server Secret":"s"})");
    const auto source = [&](const std::vector<fs::path>& installations) { return lire({standard.chemin()}, installations)["source"]; };

    // No marker: not a portable OBS, and the later candidates are not looked at.
    EXPECT_EQ(source({portable}), "introuvable");
    aides::DossierTemporaire autre;
    fs::create_directories(json_de(autre / "obs-portable-data/obs-studio").parent_path());
    aides::ecrire_fichier(autre / "portable_mode", "");
    aides::ecrire_fichier(json_de(autre / "obs-portable-data/obs-studio"), "{}");
    EXPECT_EQ(source({portable, autre.chemin()}), "introuvable");
    // A folder named like the marker is none; the second name is then tried.
    fs::create_directories(portable / "portable_mode");
    EXPECT_EQ(source({portable}), "introuvable");
    aides::ecrire_fichier(portable / "portable_mode.txt", "");
    EXPECT_EQ(lire({standard.chemin()}, {portable}).dump(),
              R"({"port":4460,"serverSecret":"s","authActive":true,"source":"portable","urlSuggeree":"ws://127.0.0.1:4460"})");
    // A candidate that names no folder gives way to the next.
    EXPECT_EQ(source({base / "absent", portable}), "portable");
    EXPECT_EQ(source({autre.chemin(), portable}), "portable") << "the first folder that exists is the one";
    // OBS 29 keeps them in global.ini there too.
    fs::remove(json_de(donnees));
    aides::ecrire_fichier(donnees / "global.ini", "[OBSWebSocket]\nServerPort=4458\nAuthRequired=false\n");
    EXPECT_EQ(lire({standard.chemin()}, {portable})["port"], 4458);
    fs::remove(donnees / "global.ini");
    EXPECT_EQ(source({portable}), "introuvable");
    // A standard per-user file wins over a portable install.
    aides::ecrire_fichier(donnees / "global.ini", "[OBSWebSocket]\nServerPort=4458\n");
    aides::ecrire_fichier(standard / "global.ini", "[OBSWebSocket]\nServerPort=4459\n");
    EXPECT_EQ(source({portable}), "standard");
}

TEST(ConfigWebsocketObs, LieuxSelonLEnvironnement) {
    namespace fs = std::filesystem;
    aides::DossierTemporaire maison, outils, portable;
    aides::VariableEnvironnement home("HOME", maison.chemin().string());
    aides::VariableEnvironnement xdg("XDG_CONFIG_HOME", std::nullopt);
    aides::VariableEnvironnement choisie("QIV_OBS_INSTALLATION", std::nullopt);
    // The `obs` of the PATH is a link to the program in its portable folder.
    aides::ecrire_fichier(portable / "obs", "");
    fs::create_directories(outils / "bin");
    fs::create_symlink(portable / "obs", outils / "bin" / "obs");
    aides::VariableEnvironnement path("PATH", "relatif:" + (outils / "vide").string() + ":" + (outils / "bin").string());

    auto lieux = lieux_obs();
    EXPECT_EQ(lieux.configurations, (std::vector<fs::path>{maison / ".config/obs-studio", maison / ".var/app/com.obsproject.Studio/config/obs-studio"}));
    EXPECT_EQ(lieux.installations, (std::vector<fs::path>{fs::canonical(portable.chemin())}));
    {
        aides::VariableEnvironnement xdg_posee("XDG_CONFIG_HOME", (maison / "xdg").string());
        aides::VariableEnvironnement choisie_posee("QIV_OBS_INSTALLATION", (maison / "OBS").string());
        lieux = lieux_obs();
        EXPECT_EQ(lieux.configurations.front(), maison / "xdg" / "obs-studio");
        EXPECT_EQ(lieux.installations, (std::vector<fs::path>{maison / "OBS", fs::canonical(portable.chemin())}));
    }
    aides::VariableEnvironnement sans_path("PATH", std::nullopt);
    EXPECT_TRUE(lieux_obs().installations.empty());
}

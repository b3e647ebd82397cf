// Discovery of OBS's WebSocket settings in the files OBS writes (config.json of obs-websocket 5.2+,
// global.ini of OBS 29), under a temporary configuration folder.

#include <gtest/gtest.h>

#include "aides/aides.hpp"
#include "features/obs_config/config_websocket.hpp"
#include "lib/contrat/ecriture.hpp"

using namespace obs_config;

namespace {

Json lire(const std::vector<std::filesystem::path>& dossiers) {
    return contrat::json_de(lire_config_websocket(localiser_config_websocket(dossiers)));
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

TEST(ConfigWebsocketObs, DossiersSelonLEnvironnement) {
    const char* home = std::getenv("HOME");
    const std::string ancien_home = home ? home : "";
    aides::DossierTemporaire maison;
    setenv("HOME", maison.chemin().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    auto dossiers = dossiers_obs();
    ASSERT_EQ(dossiers.size(), 2u);
    EXPECT_EQ(dossiers[0], maison / ".config" / "obs-studio");
    EXPECT_EQ(dossiers[1], maison / ".var/app/com.obsproject.Studio/config/obs-studio");
    setenv("XDG_CONFIG_HOME", (maison / "xdg").c_str(), 1);
    EXPECT_EQ(dossiers_obs()[0], maison / "xdg" / "obs-studio");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", ancien_home.c_str(), 1);
}

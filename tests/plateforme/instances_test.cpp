#include <gtest/gtest.h>

#include <unistd.h>

#include "aides/aides.hpp"
#include "plateforme/instances.hpp"

namespace fs = std::filesystem;
using plateforme::ProcessusVu;

TEST(Instances, SeulesLesInstancesDuMemeUtilisateurEtDuMemeDossier) {
    const fs::path dossier = "/home/u/.local/state/com.kestrune.qiv.dashboard";
    const std::vector<ProcessusVu> processus = {
        {10, 1000, "/opt/qiv/qiv-deck-2026", dossier},           // an older instance: ended
        {11, 1000, "/opt/qiv/qiv-deck-2026", dossier},           // ourselves: skipped
        {12, 1001, "/opt/qiv/qiv-deck-2026", dossier},           // another user's
        {13, 1000, "/usr/bin/qiv-deck-2026-beta", dossier},      // another program
        {14, 1000, "/home/u/build/qiv-deck-2026", fs::path("/tmp/x/com.kestrune.qiv.dashboard")},  // other data
        {15, 1000, "/home/u/build/qiv-deck-2026", std::nullopt}, // environment unreadable
        {16, 1000, "/usr/bin/bash", dossier},
        {17, 1000, "/home/u/build/qiv-deck-2026", dossier / "."},// same folder written differently
    };
    EXPECT_EQ(plateforme::autres_instances(processus, 11, 1000, "qiv-deck-2026", dossier),
              (std::vector<pid_t>{10, 17}));
}

TEST(Instances, DossierDepuisEnvironnement) {
    struct Cas { std::vector<std::string> environnement; fs::path attendu; };
    const Cas cas[] = {
        {{"XDG_STATE_HOME=/s", "HOME=/h"}, "/s/com.kestrune.qiv.dashboard"},
        {{"XDG_STATE_HOME=relatif", "HOME=/h"}, "/h/.local/state/com.kestrune.qiv.dashboard"},
        {{"HOME=/h"}, "/h/.local/state/com.kestrune.qiv.dashboard"},
        {{"PATH=/bin"}, "./com.kestrune.qiv.dashboard"},
    };
    for (const auto& c : cas) EXPECT_EQ(plateforme::dossier_local_depuis_environnement(c.environnement), c.attendu);
}

TEST(Instances, LectureDUneArborescenceProc) {
    aides::DossierTemporaire proc;
    const auto processus = [&](std::string pid, std::string exe, std::string environ) {
        fs::create_directories(proc / pid);
        fs::create_symlink(exe, proc / pid / "exe");
        fs::create_symlink("/travail", proc / pid / "cwd");
        aides::ecrire_fichier(proc / pid / "environ", environ);
    };
    processus("42", "/opt/qiv-deck-2026 (deleted)", std::string("HOME=/h\0XDG_STATE_HOME=/s\0", 27));
    processus("7", "/opt/qiv-deck-2026", std::string("PATH=/bin\0", 10));
    fs::create_directories(proc / "self");
    fs::create_directories(proc / "99");  // no exe link: a kernel thread or another user's process

    const auto vus = plateforme::lister_processus(proc.chemin());
    ASSERT_EQ(vus.size(), 2u);
    EXPECT_EQ(vus[0].pid, 7);
    EXPECT_EQ(vus[0].dossier_local, fs::path("/travail/com.kestrune.qiv.dashboard"));
    EXPECT_EQ(vus[1].pid, 42);
    EXPECT_EQ(vus[1].executable, "/opt/qiv-deck-2026") << "a replaced executable is still ours";
    EXPECT_EQ(vus[1].dossier_local, fs::path("/s/com.kestrune.qiv.dashboard"));
    EXPECT_EQ(vus[1].uid, ::getuid());
}

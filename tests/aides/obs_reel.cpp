#include "aides/obs_reel.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace aides {

namespace {

const std::string script = std::string(QIV_SOURCES) + "/tests/peers/obs_headless.sh";

}  // namespace

ObsReel::ObsReel() {
    if (access("/usr/bin/obs", X_OK) != 0) return;
    disponible_ = true;
    demarrer();
    if (infos_.count("ESPACE") && infos_["ESPACE"] != "aucun") {
        origine_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int espace = open(infos_["ESPACE"].c_str(), O_RDONLY | O_CLOEXEC);
        if (espace < 0 || setns(espace, CLONE_NEWNET) != 0) ADD_FAILURE() << "setns impossible";
        if (espace >= 0) close(espace);
    }
}

ObsReel::~ObsReel() {
    if (!disponible_) return;
    executer("detruire");
    if (origine_ >= 0) {
        setns(origine_, CLONE_NEWNET);
        close(origine_);
    }
}

void ObsReel::arreter() { executer("arreter"); }

void ObsReel::demarrer() {
    const int code = executer("demarrer");
    ASSERT_EQ(code, 0) << lire_fichier(dossier_ / "sortie.txt");
    std::istringstream lignes(lire_fichier(dossier_ / "obs" / "infos"));
    for (std::string ligne; std::getline(lignes, ligne);) {
        const auto egal = ligne.find('=');
        if (egal != std::string::npos) infos_[ligne.substr(0, egal)] = ligne.substr(egal + 1);
    }
}

int ObsReel::executer(const std::string& action) {
    const std::string commande = script + " " + action + " '" + (dossier_ / "obs").string() + "' >>'" +
                                 (dossier_ / "sortie.txt").string() + "' 2>&1";
    return std::system(commande.c_str());
}

}  // namespace aides

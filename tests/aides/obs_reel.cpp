#include "aides/obs_reel.hpp"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "aides/banc_commandes.hpp"
#include "aides/connexion_obs.hpp"
#include "obs/client/obs_client.hpp"

namespace aides {

struct ObsReel::Connexion {
    BancCommandes banc;
    std::shared_ptr<ObsClient> client = ObsClient::nouveau();
};

namespace {

const std::string script = std::string(QIV_SOURCES) + "/tests/peers/obs_headless.sh";

}  // namespace

ObsReel::ObsReel(OptionsObsReel options) : options_(std::move(options)) {
    disponible_ = lancer();
    if (!disponible_) return;
    if (infos_.count("ESPACE") && infos_["ESPACE"] != "aucun") {
        origine_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int espace = open(infos_["ESPACE"].c_str(), O_RDONLY | O_CLOEXEC);
        if (espace < 0 || setns(espace, CLONE_NEWNET) != 0) ADD_FAILURE() << "setns impossible";
        if (espace >= 0) close(espace);
    }
}

ObsReel::~ObsReel() {
    if (connexion_) {
        attendre(connexion_->banc.runtime, deconnecter(*connexion_->client));
        connexion_.reset();
    }
    executer("detruire");
    if (origine_ >= 0) {
        setns(origine_, CLONE_NEWNET);
        close(origine_);
    }
}

void ObsReel::arreter() { executer("arreter"); }

Resultat<Json> ObsReel::requete(const std::string& type, Json donnees) {
    if (!connexion_) {
        // Created here, after the constructor joined OBS's network namespace: its threads are inside it.
        auto connexion = std::make_unique<Connexion>();
        brancher_obs(connexion->banc, connexion->client);
        const auto connecte = connecter_obs(connexion->banc, "ws://127.0.0.1:" + infos("PORT"), infos("MOT_DE_PASSE"));
        if (!connecte) return echec(std::string("connexion de test à OBS impossible : ") + connecte.message());
        connexion_ = std::move(connexion);
    }
    auto reponse = attendre(connexion_->banc.runtime, envoyer_requete(*connexion_->client, type, std::move(donnees)));
    if (!reponse) return echec(reponse.error());
    return std::move(reponse->responseData.valeur());
}

std::string ObsReel::scene_programme() {
    const auto r = requete("GetCurrentProgramScene");
    return r ? r->value("currentProgramSceneName", std::string()) : "erreur : " + r.error();
}

void ObsReel::demarrer() {
    if (!lancer()) ADD_FAILURE() << panne_;
}

bool ObsReel::lancer() {
    const int code = executer(options_.affichage.empty() ? "demarrer" : "demarrer --affichage '" + options_.affichage + "'");
    if (code != 0) {
        panne_ = "OBS ne démarre pas : " + lire_fichier(dossier_ / "sortie.txt");
        return false;
    }
    panne_.clear();
    std::istringstream lignes(lire_fichier(dossier_ / "obs" / "infos"));
    for (std::string ligne; std::getline(lignes, ligne);) {
        const auto egal = ligne.find('=');
        if (egal != std::string::npos) infos_[ligne.substr(0, egal)] = ligne.substr(egal + 1);
    }
    return true;
}

int ObsReel::executer(const std::string& action) {
    // The action's first word, the folder, then the action's options.
    const auto espace = action.find(' ');
    const std::string options = espace == std::string::npos ? "" : action.substr(espace);
    const std::string commande = script + " " + action.substr(0, espace) + " '" + (dossier_ / "obs").string() + "'" +
                                 options + " >>'" + (dossier_ / "sortie.txt").string() + "' 2>&1";
    return std::system(commande.c_str());
}

}  // namespace aides

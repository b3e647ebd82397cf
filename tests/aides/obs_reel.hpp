#pragma once
// One real OBS Studio for one test, started headless by tests/peers/obs_headless.sh in a loopback-only
// network namespace. Build it before the runtime that talks to OBS: the constructor moves the calling
// thread into that namespace, so the threads created after it (and the processes it starts) reach OBS's
// loopback; the destructor ends OBS and moves the thread back.
//   aides::ObsReel obs;
//   ASSERT_TRUE(obs.disponible()) << obs.panne();    // the scripts install OBS: one that does not start fails
//   connect to "ws://127.0.0.1:" + obs.infos("PORT") with obs.infos("MOT_DE_PASSE")
//   obs.requete("GetCurrentProgramScene")                // the test's own view of OBS
// With `affichage` (an X display of the test's, e.g. an AffichageVirtuel), OBS shows there, with openbox,
// so that its window captures (xcomposite_input) see the test's windows.

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "aides/aides.hpp"
#include "lib/json.hpp"
#include "lib/resultat.hpp"

namespace aides {

struct OptionsObsReel {
    std::string affichage;  // ":N"; empty: an Xvfb of OBS's own
};

class ObsReel {
public:
    explicit ObsReel(OptionsObsReel options = {});
    ~ObsReel();
    ObsReel(const ObsReel&) = delete;
    ObsReel& operator=(const ObsReel&) = delete;

    bool disponible() const { return disponible_; }
    // Why OBS is not available: the start script's own words (OBS missing, or what its log said).
    const std::string& panne() const { return panne_; }
    // PORT, MOT_DE_PASSE, ESPACE, XDG_CONFIG_HOME, LOG, ENREGISTREMENTS (the profile's recording folder).
    std::string infos(const std::string& cle) { return infos_[cle]; }
    std::filesystem::path dossier() const { return dossier_ / "obs"; }
    void arreter();
    void demarrer();
    // A request of the test's own, through a client of its own (connected at the first call): what OBS
    // answered in `responseData` (null when none), or its error text.
    Resultat<Json> requete(const std::string& type, Json donnees = Json::object());
    // OBS's program scene by the test's own request, or the request's error text after "erreur : ".
    std::string scene_programme();

private:
    struct Connexion;
    bool lancer();  // false with the reason in panne_
    int executer(const std::string& action);

    OptionsObsReel options_;
    DossierTemporaire dossier_;
    bool disponible_ = false;
    std::string panne_;
    int origine_ = -1;
    std::map<std::string, std::string> infos_;
    std::unique_ptr<Connexion> connexion_;
};

}  // namespace aides
